// ServerBrowser: the online lobby: the public server list, the LAN list, joining by address, the hosting form
// and the account login.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/control.h"
#include "game/net/lan_discovery.h"
#include "game/net/web_service.h"

namespace rk {
class AnimatedSprite;
class BaseButton;
class Button;
class ColorRect;
class HttpRequest;
class Label;
class LineEdit;
class Tween;
}  // namespace rk

namespace game {

class LanListener;
struct LanEntry;

// The display name of a level 1 to 20; "LeveL" for any other number.
std::string levelName(int level);
// `text` cut to its first n characters, or filled with blanks to n.
std::string pad(std::string_view text, std::size_t n);

// What the host start hands the shell and the network node.
struct HostChoice {
    std::string name;
    int port = 0;
    int defaultTime = 300;  // seconds
    int level = 1;
};

// What the lobby asks of the shell and the network node.
class LobbyLinks {
public:
    virtual ~LobbyLinks() = default;
    virtual std::string configUsername() const = 0;
    virtual std::string configPassword() const = 0;
    // Keeps the handle and password in the settings and saves them.
    virtual void storeLogin(const std::string& handle, const std::string& password) = 0;
    virtual std::string connectionVersion() const = 0;
    virtual int connectionGameMode() const = 0;
    virtual void setConnectionGameMode(int mode) = 0;
    virtual std::string realUsername() const = 0;
    // The login state of this run; an empty name logs out.
    virtual void setLogin(const std::string& username, const std::string& token) = 0;
    // thePort, then the client start towards `address`; the error text when the connection cannot open, else "".
    virtual std::string joinGame(const std::string& address, int port) = 0;
    // The host has not answered in time: the attempt is given up as a failed connection.
    virtual void giveUpJoin() = 0;
    // The host start: port, name, match length and level, the beacon, the server, and the level launch; the
    // error text when the port cannot be opened (nothing is launched then), else "".
    virtual std::string hostGame(const HostChoice& choice) = 0;
    // The title's first menu again, with the level select and difficulty panels hidden.
    virtual void backToTitle() = 0;
    // The lobby is going away (its holder forgets it).
    virtual void lobbyClosed() = 0;
    // The network node's web-service and LAN settings.
    virtual WebSettings webSettings() const = 0;
    virtual LanSettings lanSettings() const = 0;
};

class ServerBrowser : public rk::Control {
public:
    explicit ServerBrowser(std::unique_ptr<LobbyLinks> links);
    ~ServerBrowser() override;

    static constexpr double kRowHeight = 75.0;
    static constexpr double kSlideSeconds = 0.2;
    static constexpr double kJoinWait = 30.0;  // the spinner's turn: a join not answered by then is given up

    int whichSquare = 1;
    int scrollpos = 0;
    int whichLevel = 1;
    std::optional<ServerList> serverList;  // the kept server-list reply

    void ready() override;

    // Tabs, 1 to 5.
    void _on_public_pressed();
    void _on_lan_pressed();
    void _on_joinip_pressed();
    void _on_host_pressed();
    void _on_account_pressed();
    void _on_back_pressed();
    void _on_up_pressed();
    void _on_down_pressed();
    void _on_joinbutton_pressed();  // the join form's join control
    void _on_start_pressed();       // the host form's start control
    void _on_submit_pressed();      // the login form's submit control

    void setSquare(int k);
    // Draws a page of `list` from scrollpos.
    void print_games(const std::vector<ServerEntry>& list);
    void print_updated_locals();
    void join(int k);
    void changeType(int k);
    void changeMap(int n);
    void submitLogin();
    void login_completed(int result, long responseCode, const std::vector<std::string>& headers,
                         const std::string& body);
    void servers_completed(int result, long responseCode, const std::vector<std::string>& headers,
                           const std::string& body);

    // Elements, by the names the lobby gives them.
    rk::AnimatedSprite& icon() const { return *icon_; }
    rk::Label& joinWait() const { return *joinWait_; }
    rk::Control& statsscreen() const { return *statsscreen_; }
    rk::Label& stats() const { return *stats_; }
    rk::Label& motd() const { return *motd_; }
    rk::BaseButton& joinButton(int row) const { return *joins_[static_cast<std::size_t>(row - 1)]; }
    rk::BaseButton& up() const { return *up_; }
    rk::BaseButton& down() const { return *down_; }
    rk::Label& accountLabel() const { return *goBack_; }
    rk::Control& loginForm() const { return *login_; }
    rk::LineEdit& handle() const { return *handle_; }
    rk::LineEdit& password() const { return *password_; }
    rk::Label& loginStatus() const { return *loginStatus_; }
    rk::AnimatedSprite& loginIcon() const { return *loginIcon_; }
    rk::Control& joinForm() const { return *joinForm_; }
    rk::LineEdit& ipField() const { return *ip_; }
    rk::LineEdit& portField() const { return *port_; }
    rk::Control& hostForm() const { return *hostForm_; }
    rk::LineEdit& hostName() const { return *hostName_; }
    rk::LineEdit& hostTime() const { return *hostTime_; }
    rk::LineEdit& hostPort() const { return *hostPort_; }
    rk::Label& hostCaption() const { return *hostCaption_; }
    rk::Label& mapList() const { return *mapList_; }
    rk::Control& mark(std::string_view which) const;  // "name", "timelimit" or "port"
    rk::Control& square() const { return *square_; }
    LanListener& listener() const { return *listener_; }
    bool spinnerTurning() const;
    // A join or host start failed: the spinner stops on its error mark and the list area shows `text`.
    void connectionFailed(const std::string& text);
    // The entries on the page (the public list or the LAN list).
    const std::vector<ServerEntry>& pageList() const { return page_; }

protected:
    std::string_view nameHint() const override { return "ServerBrowser"; }

private:
    WebSettings webSettings_;
    void build();
    void startSpinner();
    void stopSpinner();
    void showListError(int code);
    void startJoin(const std::string& address, int port);
    void requestServers(std::string_view path);
    void showOnly(rk::Control* form);
    void slideDone();
    std::vector<ServerEntry> lanList() const;
    void close();

    std::unique_ptr<LobbyLinks> linksOwned_;
    LobbyLinks& links_;
    rk::HttpRequest* serversRequest_ = nullptr;
    rk::HttpRequest* loginRequest_ = nullptr;
    rk::Tween* spinTween_ = nullptr;
    rk::Tween* slideTween_ = nullptr;
    LanListener* listener_ = nullptr;

    rk::AnimatedSprite* icon_ = nullptr;
    rk::Label* joinWait_ = nullptr;
    rk::Control* square_ = nullptr;
    rk::Control* statsscreen_ = nullptr;
    rk::Label* stats_ = nullptr;
    std::vector<rk::BaseButton*> joins_;
    rk::BaseButton* joinmock_ = nullptr;
    rk::Label* motd_ = nullptr;
    rk::BaseButton* up_ = nullptr;
    rk::BaseButton* down_ = nullptr;
    std::vector<rk::BaseButton*> tabs_;
    rk::Label* goBack_ = nullptr;
    rk::ColorRect* highlightRed_ = nullptr;
    rk::ColorRect* highlightGreen_ = nullptr;
    rk::Control* login_ = nullptr;
    rk::LineEdit* handle_ = nullptr;
    rk::LineEdit* password_ = nullptr;
    rk::Label* loginStatus_ = nullptr;
    rk::AnimatedSprite* loginIcon_ = nullptr;
    rk::Control* joinForm_ = nullptr;
    rk::LineEdit* ip_ = nullptr;
    rk::LineEdit* port_ = nullptr;
    rk::Control* hostForm_ = nullptr;
    rk::LineEdit* hostName_ = nullptr;
    rk::LineEdit* hostTime_ = nullptr;
    rk::LineEdit* hostPort_ = nullptr;
    rk::Label* hostCaption_ = nullptr;
    rk::Label* mapList_ = nullptr;
    rk::Control* markName_ = nullptr;
    rk::Control* markTime_ = nullptr;
    rk::Control* markPort_ = nullptr;

    std::vector<ServerEntry> page_;
    bool pageIsLan_ = false;
    bool sliding_ = false;
    bool closed_ = false;
    int joinAttempt_ = 0;
    std::string loginHandle_, loginPassword_;
};

}  // namespace game
