// The all-time records panel and the score form.
#include "game/net/score_screen.h"

#include <nlohmann/json.hpp>

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/core/tween.h"
#include "engine/input/input_service.h"
#include "engine/render/animated_sprite.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/line_edit.h"
#include "engine/ui/panel.h"
#include "engine/web/http_request.h"
#include "game/level/main_game.h"
#include "game/level/prepared_scenes.h"
#include "game/net/lobby.h"
#include "game/net/lobby_widgets.h"
#include "game/net/network.h"
#include "game/shell/real_main.h"

namespace game {
namespace {

// Children are placed relative to this rectangle's corner, so only its size enters their
// coordinates.
constexpr rk::Rect2 kPanel{150, 40, 1034, 670};

using widgets::field;

rk::Label* caption(rk::Node* parent, std::string_view name, std::string_view text, const rk::Rect2& r, int size) {
    return widgets::label(parent, name, text, r, size);
}

// The value, not the name, decides which branch runs. The empty branch adds no newline of its own,
// so emptyTail must bring it. With value "12" and name "ann" the line ends in "ann (12)" after the
// padded title.
void leaderLine(std::string& out, const char* title, const std::string& value, const std::string& name,
                const char* emptyTail) {
    if (!value.empty()) {
        out += pad(title, 25) + name + " (" + value + ")\n";
    } else {
        out += std::string(title) + emptyTail;
    }
}

}  // namespace

// The keys end in the place, 0 being the best. Only the high scores list three places; the other
// categories show place 0 alone. Value and name keys must be paired by hand, as "coptotal0" with
// "copusername0", because they don't follow one pattern.
std::string recordsText(int level, const Records& r) {
    std::string t = "     ALL TIME IN '" + levelName(webLevel(level)) + "'\n\n";
    if (!r.get("score0").empty()) {
        t += pad("HIGH SCORES:", 25) + r.get("scoreusername0") + " (" + r.get("score0") + ")\n";
    } else {
        // An empty board still gets its heading, so the layout starts with the same line either
        // way.
        t += "HIGH SCORES:" + std::string(10, ' ') + "\n";
    }
    // Places 1 and 2 are tested separately, so a missing one leaves no gap. The 25 spaces stand in
    // for the title column: score1 "900" by "ann" gives 25 spaces and then "ann (900)".
    for (const char* k : {"1", "2"}) {
        const std::string score = r.get(std::string("score") + k);
        if (!score.empty()) t += std::string(25, ' ') + r.get(std::string("scoreusername") + k) + " (" + score + ")\n";
    }
    t += "\n";
    leaderLine(t, "FASTEST TIME:", r.get("time0"), r.get("timeusername0"), " \n");
    leaderLine(t, "MOST RIVALS DEFEATED:", r.get("totaldead0"), r.get("totaldeadusername0"), "\n");
    leaderLine(t, "MOST PIGS OFFED:", r.get("coptotal0"), r.get("copusername0"), "\n");
    leaderLine(t, "MOST LOOT REDISTRIBUTED:", r.get("loot0"), r.get("lootusername0"), "\n");
    leaderLine(t, "MOST PROLIFIC TAGGER:", r.get("graffiti0"), r.get("graffitiusername0"), "\n");
    leaderLine(t, "MOST SMASHED TVS:", r.get("tvs0"), r.get("tvsusername0"), "\n");
    leaderLine(t, "BEST STREAK:", r.get("streak0"), r.get("streakusername0"), "\n\n");
    return t;
}

void installScoreScreens(SceneLibrary& library) {
    library.add("GlobalHighScores", [] { return std::make_unique<GlobalHighScores>(); });
    library.add("SubmitScore", [] { return std::make_unique<SubmitScore>(); });
}

// ---------------------------------------------------------------- shared

ScorePanel::ScorePanel(std::string_view name) : rk::Control(name) {
    setRect(kPanel);
    // The level may be paused under the panel; Process keeps the spinner, the request and the
    // buttons running meanwhile.
    setPauseMode(rk::PauseMode::Process);
    widgets::backdrop(this, {0, 0, kPanel.size.x, kPanel.size.y});
    // The panel owns its children through the tree. The raw pointers kept here are only borrowed
    // and must not be deleted.
    spin_ = emplaceChild<rk::Tween>("SpinTween");
    icon_ = widgets::spinner(this, "Icon", {940, 80}, "process");
    // With a panel of 1034 by 670 the button starts at 814, 590 and, being 200 by 60, leaves 20
    // free on the right and below.
    resume_ = widgets::button(this, "Resume", "RESUME", {kPanel.size.x - 220, kPanel.size.y - 80, 200, 60}, 24);
    // The button starts hidden; resume() hands it out so that other code can show it.
    resume_->hide();
    resume_->pressed.connect(this, "_on_Resume_pressed", [this](const rk::InputEvent*) { _on_Resume_pressed(); });
}

ScorePanel::~ScorePanel() = default;

// Works only while the panel is a direct child of the level scene. Anywhere else the result is
// null, which callers have to check.
MainGame* ScorePanel::level() const { return dynamic_cast<MainGame*>(parent()); }

// Goes up two steps, from panel to level to program root, and gives null if either parent is of
// another type.
REALMain* ScorePanel::root() const {
    MainGame* g = level();
    return g ? dynamic_cast<REALMain*>(g->parent()) : nullptr;
}

// The node is made once and then reused. settings_ is filled only here, so a method that passes
// settings_ on must call request() first. Later changes to the network node's settings don't reach
// a panel that already has its request.
rk::HttpRequest* ScorePanel::request() {
    if (request_) return request_;
    REALMain* r = root();
    if (!r) {
        rk::logError("A score panel outside a level of the program has no web service");
        return nullptr;
    }
    settings_ = r->network().webSettings;
    request_ = emplaceChild<rk::HttpRequest>(webHttpConfig(settings_), "HTTPRequest");
    // The signal goes to the virtual completed(), through which each panel handles its own reply
    // while sharing this set-up.
    request_->requestCompleted.connect(
        this, "completed",
        [this](int res, long s, const std::vector<std::string>& h, const std::string& b) { completed(res, s, h, b); });
    return request_;
}

void ScorePanel::startTurning() { widgets::startTurning(*spin_, *icon_); }

void ScorePanel::stopTurning() { widgets::stopTurning(*spin_, *icon_); }

bool ScorePanel::spinnerTurning() const { return spin_->isActive(); }

// The scoreboard comes back only when alreadyOnScreen is 3 or 4. In other states, or without a
// level, the panel just closes.
void ScorePanel::_on_Resume_pressed() {
    if (MainGame* g = level(); g && (g->alreadyOnScreen == 3 || g->alreadyOnScreen == 4)) {
        if (auto* board = dynamic_cast<rk::CanvasItem*>(g->getNodeOrNull("HighScores"))) board->show();
    }
    queueFree();
}

// ---------------------------------------------------------------- records

GlobalHighScores::GlobalHighScores() : ScorePanel("GlobalHighScores") {
    stats_ = widgets::label(this, "stats", "", {30, 30, 900, 560}, 22, true);
}

// Without a level above, level_ keeps its initial 1. The number is stored so that the title built
// when the reply arrives belongs to the level that was asked for, even if the level scene has
// changed by then.
void GlobalHighScores::ready() {
    if (const MainGame* g = level()) level_ = g->whatLevel;
    icon_->play("process");
    startTurning();
    rk::HttpRequest* req = request();
    // A missing request is turned into the kNoKey code, so both kinds of failed start end in the
    // same error display. For level 5 the path ends in "level=4", matching the title in
    // recordsText.
    const int err = req ? startWebGet(*req, "/scores/scores.php?level=" + std::to_string(webLevel(level_)))
                        : web_error::kNoKey;
    if (err != 0) {
        rk::logLine(" err code " + std::to_string(err));
        showError(err);
    }
}

// Serves both a request that couldn't start and a bad reply. The 13 newlines push the message down
// to the fourteenth line of the label.
void GlobalHighScores::showError(int code) {
    spin_->stopAll();
    icon_->play("error");
    stats_->setText(std::string(13, '\n') + "Error retrieving highscores. Code " + std::to_string(code));
}

// readReply covers the transfer and the parsing in one step: an empty result means one of them
// failed, and failure then holds the code to show.
void GlobalHighScores::records_completed(int result, long responseCode, const std::vector<std::string>&,
                                         const std::string& body) {
    int failure = 0;
    std::optional<Records> records = readReply(result, responseCode, body, parseRecords, "records reply", failure);
    if (!records) {
        showError(failure);
        return;
    }
    icon_->hide();
    spin_->stopAll();
    stats_->setText(recordsText(level_, *records));
}

// ---------------------------------------------------------------- score form

SubmitScore::SubmitScore() : ScorePanel("SubmitScore") {
    caption(this, "handlecaption", "HANDLE:", {40, 60, 200, 40}, 24);
    handle_ = field(this, "handle", {260, 60, 400, 44}, 24);
    caption(this, "passwordcaption", "PASSWORD:", {40, 130, 200, 40}, 24);
    password_ = field(this, "password", {260, 130, 400, 44}, 64, true);
    caption(this, "messagecaption", "MESSAGE:", {40, 200, 200, 40}, 24);
    message_ = field(this, "message", {260, 200, 700, 44}, 140);
    submit_ = widgets::button(this, "Submit", "SUBMIT", {260, 290, 220, 60}, 24);
    submit_->pressed.connect(this, "_on_Submit_pressed", [this](const rk::InputEvent*) { _on_Submit_pressed(); });
    stats2_ = caption(this, "stats2", "", {40, 380, 950, 160}, 22);
    // The spinner has nothing to show before the first press; _on_Submit_pressed brings it up.
    icon_->hide();
}

// Fills in the pair that submit_completed stored after an earlier accepted score. Without a stored
// name both fields stay empty for typing.
void SubmitScore::ready() {
    if (const REALMain* r = root(); r && !r->configUsername.empty()) {
        handle_->setText(r->configUsername);
        password_->setText(r->configPassword);
    }
}

// Without a level or a player 1 the counters keep the defaults of ScoreFields, and a text is still
// produced from the typed fields and the clock.
std::string SubmitScore::scoreTextNow() const {
    ScoreFields f;
    if (const MainGame* g = level()) {
        if (const LevelPlayer* p = g->player1()) {
// Copies one counter from the player to the field of the same name, so both types must spell it
// alike. A new counter needs its own entry in this list, otherwise it is sent with its default
// value.
#define RK_SCORE_COUNTER(c) f.c = p->c;
            RK_SCORE_COUNTER(statsCash) RK_SCORE_COUNTER(statsDiapers) RK_SCORE_COUNTER(statsFlatscreens)
            RK_SCORE_COUNTER(statsJewels) RK_SCORE_COUNTER(statsShoes) RK_SCORE_COUNTER(statsSmartphones)
            RK_SCORE_COUNTER(statsHoverboards) RK_SCORE_COUNTER(statsMasksDistributed)
            RK_SCORE_COUNTER(statsPigsOffed) RK_SCORE_COUNTER(statsTotalDead) RK_SCORE_COUNTER(statsComradesLost)
            RK_SCORE_COUNTER(statsVostrelCarsTorched) RK_SCORE_COUNTER(statsNonVostrelCarsTorched)
            RK_SCORE_COUNTER(statsStoresLooted) RK_SCORE_COUNTER(statsFriendlyStoresLooted)
            RK_SCORE_COUNTER(statsSoupsDelivered) RK_SCORE_COUNTER(statsFlagsRecovered)
            RK_SCORE_COUNTER(statsGraffiti) RK_SCORE_COUNTER(statsSmashedTVs) RK_SCORE_COUNTER(statsActions)
            RK_SCORE_COUNTER(statsStreak)
#undef RK_SCORE_COUNTER
        }
        f.whatLevel = g->whatLevel;
        f.levelCompleted = g->levelCompleted;
        f.totalScore = g->totalScore;
        f.startTime = static_cast<std::int64_t>(g->startTime);
        f.difficultyRating = g->difficultyRating;
    }
    f.handle = handle_->text();
    f.password = password_->text();
    f.message = message_->text();
    f.now = rk::clockOf(*this).unixTime();
    return scoreText(f);
}

// The form is locked while a post is running: the submit button goes away here and returns only
// through showFailure. The reply is handled later in submit_completed.
void SubmitScore::_on_Submit_pressed() {
    // This test comes before anything is sent or hidden, so the refusal leaves the button in place
    // and contacts no server.
    if (const MainGame* g = level(); g && g->enteredPasswordReal == 1) {
        icon_->show();
        icon_->play("error");
        stats2_->setText("Sorry, can't submit score when using cheat code!");
        return;
    }
    if (tree()) rk::InputService::of(*tree()).hideVirtualKeyboard();
    submit_->hide();
    icon_->show();
    // Undoes the fivefold size that a record leaves on the icon.
    icon_->setScale({1, 1});
    icon_->play("process");
    startTurning();
    // The fields can still be edited while the post is under way. These copies keep the pair that
    // was really sent, and that pair is what gets stored on success.
    sentHandle_ = handle_->text();
    sentPassword_ = password_->text();
    rk::HttpRequest* req = request();
    if (req) req->cancelRequest();
    // The null test has to come first, because the post dereferences req and relies on the
    // settings_ that request() has filled. A result of 0 means the post has started, not that the
    // score was accepted.
    if (!req || startWebPost(*req, "/scores/submit.php", rk::Json(scoreTextNow()), settings_) != 0) {
        rk::logError("An error occurred in the HTTP request.");
        showFailure();
    }
}

// Gives the button back for another try. The message is left to the caller, since only the caller
// knows the reason.
void SubmitScore::showFailure() {
    icon_->play("error");
    stopTurning();
    submit_->show();
}

// Three endings are possible: no usable reply shows a code, a refusal shows the server's own
// words, and an acceptance also stores the handle and password. The first two go through
// showFailure.
void SubmitScore::submit_completed(int result, long responseCode, const std::vector<std::string>&,
                                   const std::string& body) {
    int failure = 0;
    std::optional<std::string> message = readReply(result, responseCode, body, replyMessage, "submission reply", failure);
    if (!message) {
        showFailure();
        stats2_->setText("ERROR code " + std::to_string(failure));
        return;
    }
    const std::string shown = plainText(*message);
    stats2_->setText(": " + shown);
    // The server's wording is the only sign of acceptance, and the search is case-sensitive:
    // "Successfully" with a capital would count as a refusal here.
    if (shown.find("successfully") == std::string::npos) {
        showFailure();
        return;
    }
    // An accepted reply containing "HIGH SCORE" plays "highscore" at five times the size, any
    // other accepted one plays "ok" at normal size.
    const bool record = shown.find("HIGH SCORE") != std::string::npos;
    icon_->play(record ? "highscore" : "ok");
    icon_->setScale(record ? rk::Vec2{5, 5} : rk::Vec2{1, 1});
    // The submit button isn't shown again after an acceptance, so the same panel doesn't offer to
    // send the score twice.
    stopTurning();
    // Only a pair the server has accepted reaches the configuration, so a mistyped password never
    // replaces a working one from here.
    if (REALMain* r = root()) {
        r->configUsername = sentHandle_;
        r->configPassword = sentPassword_;
        r->save_config();
    }
}

}  // namespace game
