// The lobby's screen, its lists, forms and requests.
#include "game/net/lobby.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/convert.h"
#include "engine/core/log.h"
#include "engine/core/timer.h"
#include "engine/core/scene_tree.h"
#include "engine/core/tween.h"
#include "engine/input/input_service.h"
#include "engine/input/utf8.h"
#include "engine/render/animated_sprite.h"
#include "engine/render/display.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/line_edit.h"
#include "engine/ui/panel.h"
#include "engine/web/http_request.h"
#include "game/net/lan_discovery.h"
#include "game/net/lobby_widgets.h"
#include "game/shell/gamepad_menu.h"

namespace game {
namespace {

using widgets::button;
using widgets::field;

constexpr rk::Rect2 kScreen{0, 0, rk::kDesignWidth, rk::kDesignHeight};
const rk::Color kRed = rk::Color::rgba8(230, 60, 60);
const rk::Color kGreen = rk::Color::rgba8(70, 210, 90);
// The tab row: public, LAN, join by address, host, account.
constexpr double kTabX[] = {40, 290, 540, 790, 1040};
// The tabs are 240 wide at a step of 250, which leaves a gap of 10. build places the buttons from
// these numbers and setSquare places the marker from the same ones, so the two stay aligned.
constexpr double kTabY = 640, kTabW = 240, kTabH = 70;

// Maps offered by the host form (no level 15), with their labels.
struct MapRow {
    // The number levelName and changeMap work with; it is not the row's place in the table.
    int level;
    const char* label;
};
// The order here is the order on screen. build places the click areas and changeMap writes the
// labels by walking this table, so both follow a reordering: level 16 stands in the 17th row,
// after 17 and 18.
constexpr MapRow kMaps[] = {
    {1, "vaccination site"},      {2, "Campus Showdown"},   {3, "Autonomous Zone"},     {4, "Capitol Hill Riots"},
    {5, "Inside Capitol Hill"},   {6, "Mars-A-Lago"},       {7, "Laser tag"},           {8, "March Against Dystopia"},
    {9, "Ancient Future"},        {10, "Dualing Protests"}, {11, "Bicycle Bomber"},     {12, "Cop Island"},
    {13, "Civil War"},            {14, "Defend The Forest"}, {17, "Antifa Insurrection"}, {18, "Antifa Is Inside"},
    {16, "Statue Topplers"},      {19, "Convention Crashers"}, {20, "#Resist"},
};

// Each known mode is filled with blanks to 19 characters, so "Players:" starts in the same column
// of the monospaced list. An unknown mode gives an empty text and the entry is still printed.
const char* modeText(int type) {
    switch (type) {
        case 0: return "Cooperative        ";
        case 1: return "Deathmatch         ";
        case 2: return "Capture the flag   ";
        case 3: return "Team deathmatch    ";
        default: return "";
    }
}

// Hands back the pointer it was given, so a control can be created, placed and shown or hidden in
// one expression.
template <class T>
T* placed(T* c, const rk::Rect2& r, bool visible = true) {
    c->setRect(r);
    c->setVisible(visible);
    return c;
}

rk::Control* group(rk::Node* parent, std::string_view name, const rk::Rect2& r = kScreen) {
    return widgets::group(parent, name, r);
}

rk::Label* text(rk::Node* parent, std::string_view name, const rk::Rect2& r, int size, bool mono = false) {
    return widgets::label(parent, name, "", r, size, mono);
}

// Marks start hidden and callers show them when needed. They ignore the mouse because they lie
// over or beside controls that must still get the clicks, such as the tab under the yellow square.
rk::ColorRect* markRect(rk::Node* parent, std::string_view name, const rk::Rect2& r, rk::Color c) {
    auto* m = placed(parent->emplaceChild<rk::ColorRect>(name), r, false);
    m->setColor(c);
    m->setMouseFilter(rk::MouseFilter::Ignore);
    return m;
}

}  // namespace

std::string levelName(int level) {
    // Index 0 is a filler, so a level number indexes the table directly. Level 15 has a name
    // although the host form does not offer it, and 17 and 18 share one.
    static const char* const kNames[] = {
        "",
        "Vaxx Site",         "Campus Showdown",     "Autonomous Zone",     "Capitol Hill Riots",
        "Inside Capitol Hill", "Mars-A-Lago",       "Laser Tag",           "March Against Dystopia",
        "Ancient Future",    "Dualing Protests",    "Bicycle Bomber",      "Cop Island",
        "Civil War",         "Defend the Forest",   "Mad Velk",            "Statue Topplers",
        "Antifa Insurrection", "Antifa Insurrection", "Convention Crashers", "#Resist!!!",
    };
    // The level may come from a server list or a beacon, so it is checked before it indexes the 21
    // names.
    if (level < 1 || level > 20) return "LeveL";
    return kNames[level];
}

std::string pad(std::string_view text, std::size_t n) {
    // Lengths are counted in characters, not bytes, so a name with multi-byte characters still
    // fills its column and is cut between characters. pad("abc", 5) gives "abc" and two blanks.
    const std::size_t len = rk::utf8Length(text);
    if (len >= n) return std::string(text.substr(0, rk::utf8Offset(text, n)));
    // len is below n here, so the unsigned subtraction cannot wrap.
    return std::string(text) + std::string(n - len, ' ');
}

ServerBrowser::ServerBrowser(std::unique_ptr<LobbyLinks> links)
    : rk::Control("servers"), webSettings_(links->webSettings()), linksOwned_(std::move(links)), links_(*linksOwned_) {
    // webSettings_ is declared before linksOwned_, and members are initialised in declaration
    // order. The settings are therefore read from `links` before it is moved from; declaring
    // webSettings_ after linksOwned_ would make that read use an empty pointer.
    const rk::HttpConfig config = webHttpConfig(webSettings_);
    setRect({0, 0, rk::kDesignWidth, rk::kDesignHeight});
    serversRequest_ = emplaceChild<rk::HttpRequest>(config, "ServersRequest");
    serversRequest_->requestCompleted.connect(
        this, "servers_completed",
        [this](int r, long s, const std::vector<std::string>& h, const std::string& b) { servers_completed(r, s, h, b); });
    loginRequest_ = emplaceChild<rk::HttpRequest>(config, "LoginRequest");
    loginRequest_->requestCompleted.connect(
        this, "login_completed",
        [this](int r, long s, const std::vector<std::string>& h, const std::string& b) { login_completed(r, s, h, b); });
    listener_ = emplaceChild<LanListener>(links_.lanSettings().port);
    // The listener reports every change whichever tab is open; print_updated_locals decides
    // whether the page is redrawn.
    listener_->print_updated_locals = [this] { print_updated_locals(); };
    build();
}

ServerBrowser::~ServerBrowser() = default;

void ServerBrowser::build() {
    // All controls are made once, here. The tab handlers later only show, hide and refill them, so
    // the pointers kept in the members are set before ready runs.
    widgets::backdrop(this, kScreen);
    spinTween_ = emplaceChild<rk::Tween>("SpinTween");
    slideTween_ = emplaceChild<rk::Tween>("SlideTween");
    icon_ = widgets::spinner(this, "Icon", {667, 330}, "default");
    // Says what the turning spinner waits for while a join is under way.
    joinWait_ = text(this, "joinwait", {0, 372, kScreen.size.x, 36}, 24);
    joinWait_->setAlign(rk::TextAlign::Center);
    joinWait_->hide();

    rk::Control* control = group(this, "Control");
    statsscreen_ = group(control, "statsscreen", {60, 40, 1000, 480});
    stats_ = text(statsscreen_, "stats", {0, 0, 1000, 460}, 22, true);
    for (int r = 1; r <= 4; ++r) {
        auto* b = button(statsscreen_, "join" + std::to_string(r), "JOIN", {880, 10 + (r - 1) * kRowHeight, 110, 50});
        b->hide();
        // r is fixed for each button but scrollpos is read at the press, so the same button serves
        // whichever entry is beside it: button 2 with scrollpos 3 joins index 4 of page_.
        b->pressed.connect(this, "join", [this, r](const rk::InputEvent*) { join(scrollpos + r - 1); });
        joins_.push_back(b);
    }
    // Stands beside the fifth text row, at y 10 + 4 * 75 = 310, and is shown only while the list
    // slides up. It has no handler.
    joinmock_ = button(statsscreen_, "joinmock", "JOIN", {880, 10 + 4 * kRowHeight, 110, 50});
    joinmock_->hide();
    motd_ = text(control, "motd", {60, 530, 1000, 90}, 20);
    up_ = button(control, "up", "UP", {1100, 60, 120, 60});
    up_->pressed.connect(this, "_on_up_pressed", [this](const rk::InputEvent*) { _on_up_pressed(); });
    down_ = button(control, "down", "DOWN", {1100, 400, 120, 60});
    down_->pressed.connect(this, "_on_down_pressed", [this](const rk::InputEvent*) { _on_down_pressed(); });
    up_->hide();
    down_->hide();

    const char* tabNames[] = {"public", "lan", "joinip", "host", "goback"};
    const char* tabCaptions[] = {"PUBLIC", "LAN", "JOIN IP", "HOST", ""};
    for (int k = 0; k < 5; ++k) {
        auto* t = button(control, tabNames[k], tabCaptions[k], {kTabX[k], kTabY, kTabW, kTabH});
        tabs_.push_back(t);
    }
    tabs_[0]->pressed.connect(this, "_on_public_pressed", [this](const rk::InputEvent*) { _on_public_pressed(); });
    tabs_[1]->pressed.connect(this, "_on_lan_pressed", [this](const rk::InputEvent*) { _on_lan_pressed(); });
    tabs_[2]->pressed.connect(this, "_on_joinip_pressed", [this](const rk::InputEvent*) { _on_joinip_pressed(); });
    tabs_[3]->pressed.connect(this, "_on_host_pressed", [this](const rk::InputEvent*) { _on_host_pressed(); });
    tabs_[4]->pressed.connect(this, "_on_account_pressed", [this](const rk::InputEvent*) { _on_account_pressed(); });
    // This label also holds the login state: setSquare and _on_account_pressed compare its text
    // with "ACCOUNT", so a change of wording must be made there too.
    goBack_ = text(tabs_[4], "go_back", {0, 18, kTabW, 40}, 24);
    goBack_->setAlign(rk::TextAlign::Center);
    goBack_->setText("LOGIN");
    goBack_->setFontColor(kRed);
    highlightRed_ = markRect(goBack_, "highlight_red", {0, 36, kTabW, 4}, kRed);
    highlightRed_->show();
    highlightGreen_ = markRect(goBack_, "highlight_green", {0, 36, kTabW, 4}, kGreen);
    auto* backButton = button(control, "back", "BACK", {1170, 20, 140, 50});
    backButton->pressed.connect(this, "_on_back_pressed", [this](const rk::InputEvent*) { _on_back_pressed(); });
    // The marker reaches 4 beyond the tab on each side; setSquare repeats this margin when it
    // moves it.
    square_ = markRect(this, "square", {kTabX[0] - 4, kTabY - 4, kTabW + 8, kTabH + 8}, rk::Color::rgba8(255, 214, 40, 90));
    square_->show();

    // Login form.
    login_ = placed(group(this, "Login"), kScreen, false);
    text(login_, "handlecaption", {360, 150, 200, 40}, 24)->setText("HANDLE:");
    handle_ = field(login_, "handle", {560, 150, 400, 44}, 24);
    text(login_, "passwordcaption", {360, 220, 200, 40}, 24)->setText("PASSWORD:");
    password_ = field(login_, "password", {560, 220, 400, 44}, 64, true);
    loginStatus_ = text(login_, "stats2", {360, 360, 700, 120}, 22);
    loginIcon_ = widgets::spinner(login_, "Icon", {320, 170}, "default");
    loginIcon_->hide();
    auto* submit = button(login_, "submit", "LOG IN", {560, 290, 200, 54});
    submit->pressed.connect(this, "_on_submit_pressed", [this](const rk::InputEvent*) { _on_submit_pressed(); });

    // Join form.
    joinForm_ = placed(group(this, "JoinIP"), kScreen, false);
    rk::Control* jc = group(joinForm_, "controls");
    text(jc, "ipcaption", {360, 180, 200, 40}, 24)->setText("ADDRESS:");
    ip_ = field(jc, "ip", {560, 180, 400, 44}, 253);
    text(jc, "portcaption", {360, 250, 200, 40}, 24)->setText("PORT:");
    port_ = field(jc, "port", {560, 250, 200, 44}, 5);
    port_->setText("50000");
    auto* joinControl = button(jc, "join", "JOIN", {560, 320, 200, 54});
    joinControl->pressed.connect(this, "_on_joinbutton_pressed",
                                 [this](const rk::InputEvent*) { _on_joinbutton_pressed(); });

    // Host form.
    hostForm_ = placed(group(this, "HostGame"), kScreen, false);
    rk::Control* hc = group(hostForm_, "controls");
    // The caption's line feeds place its rows; the fields and mode controls sit on those rows.
    constexpr double kCaptionTop = 60, kLine = 24;
    const auto lineY = [&](int line) { return kCaptionTop + line * kLine; };
    hostName_ = field(hc, "name", {240, lineY(0) - 10, 360, 44}, kMaxServerName);
    hostTime_ = field(hc, "timelimit", {240, lineY(4) - 10, 120, 44}, 4);
    hostTime_->setText("5");
    hostPort_ = field(hc, "port", {240, lineY(6) - 10, 160, 44}, 5);
    hostPort_->setText("50000");
    rk::Control* hcc = group(hostForm_, "Control");
    hostCaption_ = text(hcc, "stats", {40, kCaptionTop, 200, 560}, 20);
    mapList_ = text(hcc, "stats2", {700, 20, 420, 610}, 13, true);
    for (int k = 1; k <= 4; ++k) {
        // These buttons have no caption of their own; they are click areas over the mode rows
        // drawn by hostCaption_.
        auto* b = button(hc, "type" + std::to_string(k), "", {30, lineY(9 + 2 * (k - 1)) - 4, 260, 36});
        b->setFlat(true);
        b->pressed.connect(this, "changeType", [this, k](const rk::InputEvent*) { changeType(k); });
    }
    int row = 0;
    for (const MapRow& m : kMaps) {
        // Again a bare click area, over a label drawn by mapList_. The step of 32 has to match the
        // height of one label and its blank line in changeMap's text.
        auto* b = button(hc, "map" + std::to_string(m.level), "", {690, 18 + row * 32.0, 420, 28});
        b->setFlat(true);
        const int level = m.level;
        b->pressed.connect(this, "changeMap", [this, level](const rk::InputEvent*) { changeMap(level); });
        ++row;
    }
    auto* start = button(hc, "start", "START", {240, 570, 200, 54});
    start->pressed.connect(this, "_on_start_pressed", [this](const rk::InputEvent*) { _on_start_pressed(); });
    // Each red line lies 2 below its field, which ends at lineY + 34. They stay hidden until
    // _on_start_pressed refuses the value.
    markName_ = markRect(hostForm_, "highlight_name", {236, lineY(0) + 36, 368, 4}, kRed);
    markTime_ = markRect(hostForm_, "highlight_timelimit", {236, lineY(4) + 36, 128, 4}, kRed);
    markPort_ = markRect(hostForm_, "highlight_port", {236, lineY(6) + 36, 168, 4}, kRed);
}

rk::Control& ServerBrowser::mark(std::string_view which) const {
    if (which == "name") return *markName_;
    if (which == "timelimit") return *markTime_;
    // Any name other than the two above gives the port's mark.
    return *markPort_;
}

void ServerBrowser::ready() {
    setSquare(1);
    startSpinner();
    // The connection counts modes from 0 and the form's rows from 1, so mode 2 selects row 3.
    changeType(links_.connectionGameMode() + 1);
    changeMap(1);
    // The fields are filled before the check at the end, which logs in without a press when both
    // hold something.
    if (!links_.configUsername().empty()) {
        handle_->setText(links_.configUsername());
        password_->setText(links_.configPassword());
    }
    requestServers("/scores/servers.php");
    if (!password_->text().empty() && !handle_->text().empty()) submitLogin();
}

// ---------------------------------------------------------------- spinner and requests

void ServerBrowser::startSpinner() {
    icon_->show();
    // A failed request or join leaves the icon on "error", so the turning picture is chosen again.
    icon_->play("default");
    widgets::startTurning(*spinTween_, *icon_);
}

void ServerBrowser::stopSpinner() {
    // The icon itself stays visible; each caller then hides it or switches it to "error".
    widgets::stopTurning(*spinTween_, *icon_);
    joinWait_->hide();
}

bool ServerBrowser::spinnerTurning() const { return spinTween_->isActive(); }

void ServerBrowser::connectionFailed(const std::string& text) {
    ++joinAttempt_;  // a pending wait ends here
    stopSpinner();
    // The icon may have been hidden by an earlier list reply, and the list area by join or by a
    // tab, so both are shown again for the message.
    icon_->show();
    icon_->play("error");
    statsscreen_->show();
    stats_->setText(std::string(13, '\n') + text);
}

void ServerBrowser::startJoin(const std::string& address, int port) {
    startSpinner();
    // Only the label gets the shortened text; joinGame receives the address unchanged.
    joinWait_->setText("Connecting to " + plainText(address, 64) + ":" + std::to_string(port) + " ...");
    joinWait_->show();
    // The number ties the wait to this attempt. If attempt 1 is followed by attempt 2 after 10
    // seconds, the first wait ends at 30 seconds, finds 1 against 2 and does nothing; attempt 2
    // keeps its own full wait.
    const int attempt = ++joinAttempt_;
    if (const std::string err = links_.joinGame(address, port); !err.empty()) return connectionFailed(err);
    // The lobby closes when the host answers; still here after the wait, it gives up.
    rk::after(*this, kJoinWait, this, [this, attempt] {
        if (attempt == joinAttempt_) links_.giveUpJoin();
    });
}

void ServerBrowser::showListError(int code) {
    stopSpinner();
    icon_->play("error");
    stats_->setText(std::string(13, '\n') + "Error retrieving servers. Code " + std::to_string(code));
}

void ServerBrowser::requestServers(std::string_view path) {
    // One request object serves every list fetch, so a fetch still under way is dropped before the
    // next begins.
    serversRequest_->cancelRequest();
    const int err = startWebGet(*serversRequest_, path);
    // A non-zero code means the request did not start, so the error is shown right here rather
    // than in servers_completed.
    if (err != 0) {
        rk::logLine(" err code " + std::to_string(err));
        showListError(err);
    }
}

void ServerBrowser::servers_completed(int result, long responseCode, const std::vector<std::string>&,
                                      const std::string& body) {
    // A reply that comes after the list area was hidden is dropped: serverList, the message of the
    // day and page_ stay as they were.
    if (!statsscreen_->visible()) {
        icon_->hide();
        return;
    }
    statsscreen_->show();
    int failure = 0;
    std::optional<ServerList> list = readReply(result, responseCode, body, parseServerList, "server list", failure);
    if (!list) {
        rk::logLine(" err code " + std::to_string(failure));
        stopSpinner();
        icon_->play("error");
        // On the LAN tab the text belongs to the LAN list, so only the icon tells of the failure.
        if (whichSquare != 2) {
            stats_->setText(std::string(13, '\n') + "Error retrieving servers. Code " + std::to_string(failure));
        }
        return;
    }
    icon_->hide();
    stopSpinner();
    serverList = std::move(list);
    motd_->setText(serverList->motd);
    // With the LAN tab open the reply is kept and its message shown, but the page goes on showing
    // LAN hosts.
    if (whichSquare != 2) {
        pageIsLan_ = false;
        print_games(serverList->servers);
    }
}

// ---------------------------------------------------------------- tabs

void ServerBrowser::setSquare(int k) {
    // k indexes kTabX as k - 1, so anything outside 1 to 5 is ignored.
    if (k < 1 || k > 5) return;
    whichSquare = k;
    // The account tab's highlight is narrower while its label reads "LOGIN".
    const double inset = k == 5 && goBack_->text() != "ACCOUNT" ? 20 : 0;
    // For tab 5 with "LOGIN" the inset of 20 gives x 1056 and width 208; with "ACCOUNT" it is x
    // 1036 and width 248.
    square_->setRect({kTabX[k - 1] - 4 + inset, kTabY - 4, kTabW + 8 - 2 * inset, kTabH + 8});
    // The menu counts its columns from 0, and there may be no menu yet.
    if (GamepadMenu* menu = gamepadMenuOf(*this)) menu->switchTo(k - 1, -1);
}

void ServerBrowser::showOnly(rk::Control* form) {
    // A null form matches none of the three, which is how the two list tabs hide them all.
    for (rk::Control* f : {login_, joinForm_, hostForm_}) f->setVisible(f == form);
}

void ServerBrowser::_on_public_pressed() {
    setSquare(1);
    scrollpos = 0;
    stats_->setText("");
    up_->hide();
    down_->hide();
    for (auto* j : joins_) j->hide();
    // The list area must be visible before the reply arrives, since servers_completed discards
    // replies while it is hidden.
    statsscreen_->show();
    motd_->show();
    showOnly(nullptr);
    startSpinner();
    requestServers("/scores/servers.php?version=" + links_.connectionVersion());
}

void ServerBrowser::_on_lan_pressed() {
    // Listening starts with the first visit to this tab; later visits find it running.
    if (!listener_->isListening) listener_->startListener();
    setSquare(2);
    scrollpos = 0;
    up_->hide();
    down_->hide();
    motd_->show();
    showOnly(nullptr);
    pageIsLan_ = true;
    // Prints the hosts known at this moment, possibly none; later arrivals and losses come through
    // print_updated_locals.
    print_games(lanList());
}

void ServerBrowser::_on_joinip_pressed() {
    setSquare(3);
    up_->hide();
    down_->hide();
    // Hiding the list area also makes servers_completed ignore a list reply that is still on its
    // way.
    statsscreen_->hide();
    motd_->hide();
    showOnly(joinForm_);
}

void ServerBrowser::_on_host_pressed() {
    statsscreen_->hide();
    up_->hide();
    down_->hide();
    motd_->hide();
    showOnly(hostForm_);
    setSquare(4);
}

void ServerBrowser::_on_account_pressed() {
    setSquare(5);
    statsscreen_->hide();
    up_->hide();
    down_->hide();
    motd_->hide();
    showOnly(login_);
    if (goBack_->text() == "ACCOUNT") loginStatus_->setText("Logged in as " + plainText(links_.realUsername(), 24));
}

void ServerBrowser::_on_back_pressed() {
    // The title is restored first, because close tells the holder to forget the lobby and queues
    // it for deletion.
    links_.backToTitle();
    close();
}

void ServerBrowser::close() {
    // Both the back control and a successful host start end here; the flag makes lobbyClosed and
    // the deletion happen once.
    if (closed_) return;
    closed_ = true;
    if (GamepadMenu* menu = gamepadMenuOf(*this)) menu->queueFree();
    links_.lobbyClosed();
    queueFree();
}

// ---------------------------------------------------------------- lists

std::vector<ServerEntry> ServerBrowser::lanList() const {
    std::vector<ServerEntry> out;
    for (const LanEntry& e : listener_->currentLocals) {
        // Turning LAN entries into the public list's type lets print_games and join serve both.
        // The values go by position, and level, mode and players are all ints, so a swapped pair
        // would still compile.
        out.push_back(ServerEntry{e.name, e.level, e.type, e.players, e.ip, e.port});
    }
    return out;
}

void ServerBrowser::print_updated_locals() {
    if (whichSquare == 2) {
        pageIsLan_ = true;
        print_games(lanList());
    }
}

void ServerBrowser::print_games(const std::vector<ServerEntry>& list) {
    page_ = list;
    // A new list may be shorter than the last: scrollpos 5 with 3 entries goes back to 0 and the
    // first page is printed.
    if (scrollpos > static_cast<int>(page_.size())) scrollpos = 0;
    up_->hide();
    down_->hide();
    if (scrollpos > 0) up_->show();
    for (auto* j : joins_) j->hide();
    std::string t;
    // Up to five entries are printed but only four get a JOIN button; the fifth is there to slide
    // into view. With 7 entries and scrollpos 2, entries 3 to 7 are printed, 3 to 6 get buttons,
    // and "DOWN" shows because a seventh exists.
    for (std::size_t i = static_cast<std::size_t>(scrollpos); i < page_.size(); ++i) {
        const ServerEntry& e = page_[i];
        t += std::to_string(i + 1) + ". " + pad(e.name, 22) + "   Map: " + pad(levelName(e.level), 22) + "\n";
        t += std::string("   mode: ") + modeText(e.type) + "Players: " + std::to_string(e.players) + "\n";
        // The blank third line completes the entry, so three text lines go with one kRowHeight
        // step of the buttons.
        t += std::string(70, ' ') + "\n";
        const std::size_t r = i - static_cast<std::size_t>(scrollpos);
        // joins_ holds four buttons, so this check also keeps the index in range.
        if (r <= 3) joins_[r]->show();
        if (r == 3 && i + 1 < page_.size()) down_->show();
        if (r == 4) break;
    }
    stats_->setText(t);
    statsscreen_->show();

    auto menu = std::make_unique<GamepadMenu>();
    menu->which = "online";
    // Counts the rows that have a JOIN button, not the printed ones: 5 entries left give 4 rows, 2
    // give 2, and an empty list gives 0.
    menu->howManyRows = std::clamp(static_cast<int>(page_.size()) - scrollpos, 0, 4);
    menu->isPushing = 1;
    replaceGamepadMenu(*this, std::move(menu));
}

void ServerBrowser::_on_up_pressed() {
    // A second press during a slide would take its start positions from moving controls, so
    // presses are ignored until slideDone.
    if (sliding_ || scrollpos <= 0) return;
    sliding_ = true;
    --scrollpos;
    slideTween_->removeAll();
    const auto slide = [this](rk::Control* c, double dy) {
        const rk::Vec2 p = c->position();
        slideTween_->interpolate(c, "position", [c](rk::Vec2 v) { c->setPosition(v); }, p, p + rk::Vec2{0, dy},
                                 kSlideSeconds, rk::Transition::Quad, rk::Ease::Out);
    };
    // Going up moves the old text and buttons down by one row; the text for the new scrollpos is
    // printed only once the slide ends.
    slide(stats_, kRowHeight);
    for (auto* j : joins_) slide(j, kRowHeight);
    slideTween_->interpolateCallback(this, kSlideSeconds, "slideDone", [this] { slideDone(); });
    slideTween_->start();
}

void ServerBrowser::_on_down_pressed() {
    // There is no check against the list's end here; print_games shows "DOWN" only when an entry
    // follows the fourth row.
    if (sliding_) return;
    sliding_ = true;
    ++scrollpos;
    slideTween_->removeAll();
    const auto slide = [this](rk::Control* c, double dy) {
        const rk::Vec2 p = c->position();
        slideTween_->interpolate(c, "position", [c](rk::Vec2 v) { c->setPosition(v); }, p, p + rk::Vec2{0, dy},
                                 kSlideSeconds, rk::Transition::Quad, rk::Ease::Out);
    };
    slide(stats_, -kRowHeight);
    for (auto* j : joins_) slide(j, -kRowHeight);
    // Moves with the fifth entry from y 310 to 235, the place where the fourth real button stands
    // once slideDone has reset the row.
    joinmock_->show();
    slide(joinmock_, -kRowHeight);
    slideTween_->interpolateCallback(this, kSlideSeconds, "slideDone", [this] { slideDone(); });
    slideTween_->start();
}

void ServerBrowser::slideDone() {
    sliding_ = false;
    // Positions return to those set in build while the text is reprinted one entry further on.
    // After one step down, entry 2 has slid to the top row and is now printed there, so the reset
    // does not show as a jump.
    stats_->setPosition({0, 0});
    for (int r = 0; r < 4; ++r) joins_[static_cast<std::size_t>(r)]->setPosition({880, 10 + r * kRowHeight});
    joinmock_->setPosition({880, 10 + 4 * kRowHeight});
    joinmock_->hide();
    // print_games assigns its argument to page_, so it is given a separate copy.
    const std::vector<ServerEntry> list = page_;
    print_games(list);
}

void ServerBrowser::join(int k) {
    // k is an index into page_, not a row on screen, and page_ may have been replaced since the
    // button was shown.
    if (k < 0 || k >= static_cast<int>(page_.size())) return;
    // The copy keeps the address valid even if a list update replaces page_ during the join.
    const ServerEntry entry = page_[static_cast<std::size_t>(k)];
    statsscreen_->hide();
    login_->hide();
    motd_->hide();
    startJoin(entry.address, entry.port);
}

void ServerBrowser::_on_joinbutton_pressed() {
    joinForm_->hide();
    const std::int64_t port = rk::toInt(port_->text());
    // The value is limited before it is narrowed to int: 70000 becomes 65535 and -5 becomes 0.
    startJoin(ip_->text(), static_cast<int>(std::clamp<std::int64_t>(port, 0, 65535)));
}

// ---------------------------------------------------------------- host form

void ServerBrowser::changeType(int k) {
    if (k < 1 || k > 4) return;
    // Stored from 0, the numbering modeText uses, so row 4 is kept as mode 3.
    links_.setConnectionGameMode(k - 1);
    const auto row = [k](int n, const char* label) { return std::string("[") + (n == k ? "X" : " ") + "] " + label; };
    // The whole caption is rewritten to move the X. Its line feeds set the rows on which build
    // placed the fields and click areas.
    hostCaption_->setText("game name:\n\n\n\nTIME LIMIT:\n\nPORT:\n\n\n" + row(1, "COOPERATIVE") + "\n\n" +
                          row(2, "deathmatch") + "\n\n" + row(3, "capture the flag ") + "\n\n" +
                          row(4, "team deathmatch"));
}

void ServerBrowser::changeMap(int n) {
    whichLevel = n;
    std::string t;
    for (const MapRow& m : kMaps) {
        if (!t.empty()) t += "\n\n";
        // A level that is not in the table, such as 15, is kept in whichLevel but leaves every box
        // blank.
        t += std::string("  [") + (m.level == n ? "X" : " ") + "] " + m.label;
    }
    mapList_->setText(t);
}

void ServerBrowser::_on_start_pressed() {
    const std::string name = postField(hostName_->text());
    const std::int64_t minutes = rk::toInt(hostTime_->text());
    const std::int64_t port = rk::toInt(hostPort_->text());
    // The checks run from top to bottom and stop at the first bad field, so one press marks a
    // single field and nothing is started.
    if (name.empty()) {
        markName_->show();
        return;
    }
    if (minutes < 1) {
        markTime_->show();
        return;
    }
    if (port < 1 || port > 65535) {
        markPort_->show();
        return;
    }
    if (tree()) rk::InputService::of(*tree()).hideVirtualKeyboard();
    HostChoice c;
    c.name = name;
    c.port = static_cast<int>(port);
    // Minutes are capped before the multiplication, so the largest result, 6000000 seconds, fits
    // an int; 5 minutes give 300.
    c.defaultTime = static_cast<int>(std::min<std::int64_t>(minutes, 100000) * 60);
    c.level = whichLevel;
    // On failure the lobby stays open with the error shown; only a successful start reaches close.
    if (const std::string err = links_.hostGame(c); !err.empty()) {
        connectionFailed(err);
        return;
    }
    close();
}

// ---------------------------------------------------------------- login

void ServerBrowser::_on_submit_pressed() {
    if (tree()) rk::InputService::of(*tree()).hideVirtualKeyboard();
    submitLogin();
}

void ServerBrowser::submitLogin() {
    // The values sent are kept because the fields can be edited before the reply comes;
    // login_completed stores these copies, not the fields.
    loginHandle_ = handle_->text();
    loginPassword_ = password_->text();
    // Dropping an earlier login keeps the reply matched to the copies just taken.
    loginRequest_->cancelRequest();
    if (startWebPost(*loginRequest_, "/scores/account.php", rk::Json(loginText(loginHandle_, loginPassword_)),
                     webSettings_) != 0) {
        rk::logError("An error occurred in the HTTP request.");
    }
}

void ServerBrowser::login_completed(int result, long responseCode, const std::vector<std::string>&,
                                    const std::string& body) {
    // A failed transfer or an unreadable reply shows nothing.
    int failure = 0;
    std::optional<std::string> message = readReply(result, responseCode, body, replyMessage, "login reply", failure);
    if (!message) return;
    const std::string shown = plainText(*message);
    loginStatus_->setText(": " + shown);
    // Success is recognised by this word in the reply's message, with its capital W; any other
    // message counts as a refusal.
    if (shown.find("Welcome") != std::string::npos) {
        loginStatus_->setText(shown);
        // setLogin covers the current run, with the token taken from the reply, while storeLogin
        // saves the handle and password that ready fills in next time.
        links_.setLogin(loginHandle_, replyToken(body));
        links_.storeLogin(loginHandle_, loginPassword_);
        goBack_->setText("ACCOUNT");
        goBack_->setFontColor(kGreen);
        highlightGreen_->show();
        highlightRed_->hide();
    } else {
        // A refusal also ends a login made earlier in this run, but the saved handle and password
        // are left alone.
        links_.setLogin("", "");
        loginIcon_->show();
        loginIcon_->play("error");
        goBack_->setText("LOGIN");
        goBack_->setFontColor(kRed);
        highlightRed_->show();
        highlightGreen_->hide();
    }
    // Comes after the label has changed, because setSquare takes the marker's width from that
    // text.
    setSquare(5);
}

}  // namespace game
