// A host and clients over ENet on 127.0.0.1 in one process: each machine is a root node in its own scene tree,
// and the trees are stepped in turn with a short sleep so the sockets deliver.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/scene_tree.h"
#include "engine/net/enet_transport.h"
#include "game/game.h"
#include "game/level/chat_box.h"
#include "game/level/feed.h"
#include "game/level/level_widgets.h"
#include "game/level/main_game.h"
#include "game/net/network.h"
#include "game/net/remote_objects.h"
#include "game/player/player.h"
#include "engine/io/json.h"
#include "engine/render/animated_sprite.h"
#include "engine/ui/label.h"
#include "game/shell/real_main.h"
#include "game/shell/slideshow.h"
#include "../shell/shell_test_util.h"

namespace game::testing {

constexpr double kFrame = 1.0 / 60;

inline int freePort() { return freeUdpPort(); }

struct Machine {
    rk::SceneTree tree;
    REALMain* root = nullptr;

    // `configure` sets the machine's own parts (its network node's settings) before it starts. Each machine
    // draws from its own tree's source: machines of one match take different seeds, as players' machines do.
    using Configure = std::function<void(REALMain&)>;
    explicit Machine(std::vector<std::string> args, const Configure& configure = {}, std::uint64_t seed = 11) {
        ShellSetup s;
        s.args = std::move(args);
        s.keepWindowed = true;
        s.seed = seed;
        auto made = std::make_unique<REALMain>(std::move(s));
        if (configure) configure(*made);
        root = tree.root()->addChild(std::move(made));
    }
    // A player's machine: through the splash screens and the intro to the title screen, where joins start.
    static std::unique_ptr<Machine> atTitle(const Configure& configure = {}, std::uint64_t seed = 11) {
        auto m = std::make_unique<Machine>(std::vector<std::string>{"rackavale"}, configure, seed);
        for (double t = 0; t < 1.0 + 0.6 + 1.0 + 0.6 + 0.1; t += kFrame) m->tree.frame(kFrame);
        // The intro ends as a press would end it.
        if (Slideshow* show = m->root->theSlideshow.get()) show->loadlevel();
        for (int k = 0; k < 3; ++k) m->tree.frame(kFrame);
        return m;
    }
    Network& net() { return root->network(); }
    MainGame* level() { return root->newGame.get(); }
    rk::Node2D* portal() { return level() ? level()->portal() : nullptr; }
    Player* player() { return level() ? dynamic_cast<Player*>(level()->player1()) : nullptr; }
    rk::Node* onPortal(const std::string& name) { return portal() ? portal()->findChild(name) : nullptr; }
    RemoteAvatar* avatarOf(std::int64_t peer) { return net().avatar(peer); }
};

// The machine's live objects of type T directly under its level's portal.
template <class T>
std::vector<T*> onPortal(Machine& m) {
    std::vector<T*> out;
    if (rk::Node2D* port = m.portal()) {
        for (std::size_t i = 0; i < port->childCount(); ++i) {
            if (auto* n = dynamic_cast<T*>(port->child(i)); n && !n->isQueuedForDeletion()) out.push_back(n);
        }
    }
    return out;
}

// A dedicated server on a free port, and clients that join it.
struct Match {
    int port = freePort();
    std::unique_ptr<Machine> host;
    std::vector<std::unique_ptr<Machine>> clients;

    explicit Match(int level = 1, int mode = 0, std::vector<std::string> extra = {},
                   const Machine::Configure& configure = {}) {
        std::vector<std::string> args{"rackavale", "--server", "LEVEL=" + std::to_string(level),
                                      "MODE=" + std::to_string(mode), "PORT=" + std::to_string(port)};
        args.insert(args.end(), extra.begin(), extra.end());
        host = std::make_unique<Machine>(args, configure);
        stepFor(0.3);
    }

    // A host that plays too: from its title screen it opens the port and launches `level` itself.
    struct PlayingHost {
        int level = 1;
        int mode = 0;
    };
    explicit Match(PlayingHost playing) {
        host = Machine::atTitle();
        host->net().thePort = port;
        host->net().connectionGameMode = playing.mode;
        EXPECT_TRUE(host->net().start_server());
        host->root->loadLevelfrommap(playing.level, 2);
        EXPECT_TRUE(stepUntil([&] { return host->player() != nullptr; }, 5)) << "the host's level did not start";
    }

    // Steps every machine one frame.
    void frame() {
        host->tree.frame(kFrame);
        for (auto& c : clients) c->tree.frame(kFrame);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    void stepFor(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += kFrame) frame();
    }
    // Steps until `done` holds, at most `seconds`; returns whether it held.
    bool stepUntil(const std::function<bool()>& done, double seconds = 10) {
        for (double t = 0; t < seconds; t += kFrame) {
            if (done()) return true;
            frame();
        }
        return done();
    }

    // A client that starts a join and completes it (snapshot applied).
    Machine& join() {
        clients.push_back(Machine::atTitle({}, 12 + clients.size()));
        Machine& c = *clients.back();
        c.net().thePort = port;
        EXPECT_TRUE(c.net().start_client("127.0.0.1"));
        const bool joined = stepUntil([&] { return c.net().connectionStatus == 2 && c.player(); }, 15);
        EXPECT_TRUE(joined) << "the join did not complete";
        return c;
    }

    // A client that joins under the saved login name `name` (its match nickname).
    Machine& joinAs(const std::string& name) {
        clients.push_back(Machine::atTitle({}, 12 + clients.size()));
        Machine& c = *clients.back();
        c.root->configUsername = name;
        c.net().thePort = port;
        EXPECT_TRUE(c.net().start_client("127.0.0.1"));
        EXPECT_TRUE(stepUntil([&] { return c.net().connectionStatus == 2 && c.player(); }, 15)) << name << " joined";
        return c;
    }
    NetJson& recordOf(std::int64_t peer) {
        const int k = host->net().find_client_index(peer);
        EXPECT_GE(k, 0) << peer;
        return host->net().totalPlayers.at(static_cast<std::size_t>(std::max(k, 0)));
    }

    // One joined client with its peer id, and its avatar and record on the host.
    struct Joined {
        Machine& client;
        std::int64_t id;
        RemoteAvatar* avatar;
        NetJson& record;
    };
    Joined joinOne() {
        Machine& c = join();
        const std::int64_t id = c.net().myNetworkID;
        const int k = host->net().find_client_index(id);
        EXPECT_GE(k, 0);
        EXPECT_TRUE(host->avatarOf(id));
        return {c, id, host->avatarOf(id), host->net().totalPlayers.at(static_cast<std::size_t>(k))};
    }

    // Puts a client's player at `at` as the host puts a player (a respawn): its player and the host's avatar of
    // it, so that its reports go on from there. True once the host holds it there.
    bool place(Machine& client, rk::Vec2 at) {
        // The reports on their way arrive first, so that none from the old place follows the move.
        const int status = client.net().connectionStatus;
        client.net().connectionStatus = 1;
        stepFor(0.2);
        client.net().connectionStatus = status;
        Player* p = client.player();
        RemoteAvatar* av = host->avatarOf(client.net().myNetworkID);
        if (!p || !av) return false;
        p->setPosition(at);
        av->setPosition(at);
        // Two report periods, so that the host's record of the client stands there too.
        stepFor(0.35);
        return av->position().distanceTo(at) < 5;
    }

    // Sends a raw call from a client's transport to the host.
    static void sendRaw(Machine& from, std::string_view call, std::string_view text) {
        from.net().transport().send(rk::EnetTransport::kHostId, call, text);
    }
};

// Events of code `a` the host queued since the last clear.
inline std::vector<NetJson> queued(Network& host, std::string_view a) {
    std::vector<NetJson> out;
    for (const NetJson& e : host.server_flush) {
        if (rk::getText(e, "a") == a) out.push_back(e);
    }
    return out;
}

// The texts of a machine's level feed, and the message on its screen.
inline std::vector<std::string> feedLines(Machine& m) {
    std::vector<std::string> out;
    Feed* feed = m.level() ? m.level()->feed.get() : nullptr;
    for (int k = 0; feed && k < Feed::kRing; ++k) {
        if (auto* box = dynamic_cast<ChatBox*>(feed->entry(k))) out.push_back(box->talkText);
        if (auto* line = dynamic_cast<rk::Label*>(feed->entry(k))) out.push_back(line->text());
    }
    return out;
}
inline bool feedShows(Machine& m, std::string_view text) {
    const std::vector<std::string> lines = feedLines(m);
    return std::find(lines.begin(), lines.end(), text) != lines.end();
}
inline std::string shownMessage(Machine& m) {
    auto* msg = m.level() ? dynamic_cast<Message*>(m.level()->newMsg.get()) : nullptr;
    return msg ? msg->theMessage : std::string();
}

// The avatar's child sprite `name` showing `animation`: the avatar's scene brings most parts, a lacking one is added.
inline rk::AnimatedSprite* avatarPart(rk::Node2D& n, std::string_view name, std::string_view animation) {
    if (auto* own = dynamic_cast<rk::AnimatedSprite*>(n.findChild(name))) {
        own->setAnimation(animation);
        return own;
    }
    auto s = std::make_unique<rk::AnimatedSprite>();
    s->setName(std::string(name));
    s->setAnimation(animation);
    return n.addChild(std::move(s));
}

// A dedicated host with two clients A and B; B shows A's avatar. The host sends no periodic updates, so the
// avatars stay where the events put them.
struct TwoClients {
    Match match;
    Machine& a = match.joinOne().client;
    Machine& b = match.joinOne().client;
    std::int64_t idA = a.net().myNetworkID;
    std::int64_t idB = b.net().myNetworkID;
    RemoteAvatar* aOnB = nullptr;

    TwoClients() {
        EXPECT_TRUE(match.stepUntil([&] { return (aOnB = b.avatarOf(idA)) != nullptr; }, 3));
        match.host->net().connectionTimeMax = 1e9;
        if (Player* p = match.host->player()) p->connectionTimeMax = 1e9;
    }
    // Sends `e` in a batch of its own and steps until `done` holds on the clients.
    bool send(const NetJson& e, const std::function<bool()>& done) {
        match.host->net().appendEvent(e);
        return flushUntil(done);
    }
    bool flushUntil(const std::function<bool()>& done) {
        match.host->net().server_send_flush();
        return match.stepUntil(done, 2);
    }
    // Sends `e` and lets the batch arrive, for events whose effect is nothing.
    void sendAndSettle(const NetJson& e) {
        match.host->net().appendEvent(e);
        match.host->net().server_send_flush();
        match.stepFor(0.2);
    }
};

}  // namespace game::testing
