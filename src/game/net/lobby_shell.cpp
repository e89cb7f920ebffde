// The root's side of the lobby and of the network node's web posts.
#include "game/net/lobby_shell.h"

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/ui/label.h"
#include "game/level/main_game.h"
#include "game/net/lan_discovery.h"
#include "game/net/lobby.h"
#include "game/net/web_posts.h"
#include "game/shell/network.h"
#include "game/shell/real_main.h"
#include "game/shell/start_screen.h"

namespace game {
namespace {

// The host's records are the network node's own.
class ShellWebSource final : public WebPostsSource {
public:
    // Keeps only the reference to the root and looks the network node and the level up again on
    // each call, so a change of level leaves no stale pointer here. The root has to outlive this
    // object.
    explicit ShellWebSource(REALMain& root) : root_(root) {}

    bool hasLevel() const override { return level() != nullptr; }
    // A connectionType of 1 means this program is the host; the LAN beacon's stillHosting makes
    // the same test.
    bool hosting() const override { return root_.network().connectionType == 1; }
    // With no level up, the root's whatLevel answers instead; hostGame sets that before it loads
    // the map.
    int runningLevel() const override {
        const MainGame* g = level();
        return g ? g->whatLevel : root_.whatLevel;
    }
    // 0 means that no level was found, so a caller that needs a real start time asks hasLevel
    // first.
    std::int64_t levelStartTime() const override {
        const MainGame* g = level();
        return g ? static_cast<std::int64_t>(g->startTime) : 0;
    }
    int thePort() const override { return root_.network().thePort; }
    int connectionGameMode() const override { return root_.network().connectionGameMode; }
    std::string theKey() const override { return root_.network().theKey; }
    std::string connectionServerName() const override { return root_.network().connectionServerName; }
    std::string connectionLocation() const override { return root_.network().connectionLocation; }
    std::string connectionVersion() const override { return root_.network().connectionVersion; }
    // Hands out the network node's own list, not a copy, so a caller's change takes effect there
    // at once; bannedRefreshed then lets the node act on the new list.
    std::vector<std::string>& banned() override { return root_.network().banned; }
    void bannedRefreshed() override { root_.network().dropBanned(); }
    const WebSettings& webSettings() const override { return root_.network().webSettings; }
    std::vector<rk::Json>& totalPlayers() override { return root_.network().totalPlayers; }
    std::vector<rk::Json>& totalPlayersThatLeft() override { return root_.network().totalPlayersThatLeft; }

private:
    // The running level; during its own set-up the root does not hold it yet.
    const MainGame* level() const {
        // The root's newGame wins. The search through its children covers the set-up phase and
        // passes over a level already queued for deletion, which would otherwise answer for the
        // one replacing it.
        if (const MainGame* g = root_.newGame.get()) return g;
        for (std::size_t i = 0; i < root_.childCount(); ++i) {
            if (auto* g = dynamic_cast<const MainGame*>(root_.child(i)); g && !g->isQueuedForDeletion()) return g;
        }
        return nullptr;
    }

    REALMain& root_;
};

// The lobby's way to the root: logins, joining, hosting and the way back to the title. openLobby
// gives each lobby its own instance, which the lobby then owns.
class ShellLobbyLinks final : public LobbyLinks {
public:
    explicit ShellLobbyLinks(REALMain& root) : root_(root) {}

    std::string configUsername() const override { return root_.configUsername; }
    std::string configPassword() const override { return root_.configPassword; }
    // Both fields are set before save_config runs, so the save never sees a new name beside an old
    // password.
    void storeLogin(const std::string& handle, const std::string& password) override {
        root_.configUsername = handle;
        root_.configPassword = password;
        root_.save_config();
    }
    std::string connectionVersion() const override { return root_.network().connectionVersion; }
    int connectionGameMode() const override { return root_.network().connectionGameMode; }
    void setConnectionGameMode(int mode) override { root_.network().connectionGameMode = mode; }
    std::string realUsername() const override { return root_.network().realUsername; }
    // An empty username logs out and drops the token with it: setLogin("", "abc") leaves both
    // empty.
    void setLogin(const std::string& username, const std::string& token) override {
        Network& net = root_.network();
        net.realUsername = username;
        net.realToken = username.empty() ? std::string() : token;
    }
    // Returns an empty string when the attempt has started and a text to show when it could not.
    // Empty does not yet mean joined: that is known only when connectedToServer fires.
    std::string joinGame(const std::string& address, int port) override {
        Network& net = root_.network();
        net.thePort = port;
        if (!net.start_client(address)) return "Error joining server. Code " + std::to_string(net.lastConnectError);
        // The lobby goes once the host answers.
        REALMain* root = &root_;
        // The handler captures the root and not `this`, because this object belongs to the lobby
        // that the handler deletes.
        net.transport().connectedToServer().connect(root, "closeLobby", [root] {
            // The lobby may already be closed by the time the host answers, hence the test.
            // Clearing `servers` right away keeps openLobby from returning a lobby that is about
            // to go.
            if (rk::Node* lobby = root->servers.get()) lobby->queueFree();
            root->servers.reset();
        });
        return {};
    }
    void giveUpJoin() override {
        rk::logLine("No answer from " + root_.network().connectedIP + ": the join is given up");
        root_.network().connected_fail();
    }
    // Returns an empty string once the level is loading, or the reason why hosting failed. Port,
    // name, time and level are stored before the server starts and the map loads.
    std::string hostGame(const HostChoice& c) override {
        Network& net = root_.network();
        net.thePort = c.port;
        net.connectionServerName = c.name;
        root_.defaultTime = c.defaultTime;
        root_.whatLevel = c.level;
        // Null before installOnlineServices has run; hosting then goes on without a LAN
        // announcement.
        LanBeacon* beacon = lanBeaconOf(root_);
        if (beacon) {
            beacon->settings = net.lanSettings;
            beacon->startBroadcasting(c.name, c.port, c.level, net.connectionGameMode);
        }
        if (!net.start_server()) {
            // Nothing to announce and nothing to launch: the lobby stays and shows the reason.
            if (beacon) beacon->stopBroadcasting();
            const std::string why = "Cannot host on port " + std::to_string(c.port);
            rk::logError(why);
            return why;
        }
        root_.difficultyRating = 2;
        root_.startScreen().stopVideo();
        root_.loadLevelfrommap(c.level, 2);
        return {};
    }
    // The first menu is shown before focusFirst runs on it, and the two later menus are hidden so
    // that only one remains.
    void backToTitle() override {
        StartScreen& s = root_.startScreen();
        s.firstmenu->show();
        s.levels->hide();
        s.difficulty->hide();
        s.focusFirst(s.firstmenu);
    }
    // Forgets the closed lobby, so the next openLobby builds a new one.
    void lobbyClosed() override { root_.servers.reset(); }
    WebSettings webSettings() const override { return root_.network().webSettings; }
    LanSettings lanSettings() const override { return root_.network().lanSettings; }

private:
    REALMain& root_;
};

}  // namespace

void installOnlineServices(REALMain& root) {
    Network& net = root.network();
    // The lookup by name is what makes a second call harmless; it relies on the node carrying
    // exactly this name, as webPostsOf does too.
    if (!net.findChild("WebPosts")) net.emplaceChild<WebPosts>(std::make_unique<ShellWebSource>(root));
    if (!net.findChild("LanBeacon")) {
        auto* beacon = net.emplaceChild<LanBeacon>(net.lanSettings);
        REALMain* r = &root;
        // Both callbacks ask the root at the moment of the call, so the beacon follows a change of
        // connection or player count without being told.
        beacon->stillHosting = [r] { return r->network().connectionType == 1; };
        beacon->playerCount = [r] {
            WebPosts* w = webPostsOf(*r);
            return w ? static_cast<int>(w->source().totalPlayers().size()) : 0;
        };
    }
}

// The cast turns a missing child, or one of another type, into null.
WebPosts* webPostsOf(const REALMain& root) { return dynamic_cast<WebPosts*>(root.network().findChild("WebPosts")); }

LanBeacon* lanBeaconOf(const REALMain& root) {
    return dynamic_cast<LanBeacon*>(root.network().findChild("LanBeacon"));
}

// A second call returns the lobby already open. The root owns the new one as its child, and
// `servers` is how the join handler finds it again.
ServerBrowser* openLobby(REALMain& root) {
    if (auto* open = dynamic_cast<ServerBrowser*>(root.servers.get())) return open;
    ServerBrowser* lobby = root.addChild(std::make_unique<ServerBrowser>(std::make_unique<ShellLobbyLinks>(root)));
    root.servers = lobby;
    return lobby;
}

}  // namespace game
