// The results overlay: built in code with the children the level scene and the network node reach by name.
#include "game/net/server_high_scores.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

#include <nlohmann/json.hpp>

#include "engine/core/scene_tree.h"
#include "engine/input/input_service.h"
#include "engine/io/json.h"
#include "engine/render/animated_sprite.h"
#include "engine/render/canvas.h"
#include "engine/render/display.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "game/level/level_controls.h"
#include "game/level/main_game.h"
#include "game/level/prepared_scenes.h"
#include "game/net/network.h"
#include "game/shell/real_main.h"

namespace game {

namespace {

// Ties a key of the JSON record to the player's member, so that one loop can copy all the
// counters.
struct Counter {
    const char* key;
    int LevelPlayer::*field;
};

// The size is written out and must follow the list: more entries than 20 don't compile, while a
// larger size with missing entries would leave null keys for the loop in updateResults.
constexpr std::array<Counter, 20> kCounters{{{"statsTotalDead", &LevelPlayer::statsTotalDead},
                                             {"statsPigsOffed", &LevelPlayer::statsPigsOffed},
                                             {"statsVostrelCarsTorched", &LevelPlayer::statsVostrelCarsTorched},
                                             {"statsStoresLooted", &LevelPlayer::statsStoresLooted},
                                             {"statsGraffiti", &LevelPlayer::statsGraffiti},
                                             {"statsFlagsRecovered", &LevelPlayer::statsFlagsRecovered},
                                             {"statsSmashedTVs", &LevelPlayer::statsSmashedTVs},
                                             {"statsComradesLost", &LevelPlayer::statsComradesLost},
                                             {"statsNonVostrelCarsTorched", &LevelPlayer::statsNonVostrelCarsTorched},
                                             {"statsFriendlyStoresLooted", &LevelPlayer::statsFriendlyStoresLooted},
                                             {"statsStreak", &LevelPlayer::statsStreak},
                                             {"statsActions", &LevelPlayer::statsActions},
                                             {"statsCash", &LevelPlayer::statsCash},
                                             {"statsDiapers", &LevelPlayer::statsDiapers},
                                             {"statsFlatscreens", &LevelPlayer::statsFlatscreens},
                                             {"statsJewels", &LevelPlayer::statsJewels},
                                             {"statsShoes", &LevelPlayer::statsShoes},
                                             {"statsSmartphones", &LevelPlayer::statsSmartphones},
                                             {"statsHoverboards", &LevelPlayer::statsHoverboards},
                                             {"statsSoupsDelivered", &LevelPlayer::statsSoupsDelivered}}};

// Indexed by team number 1 to 4, so team 2 stands at 525. Entry 0 is a filler that updateResults
// never reads.
constexpr std::array<double, 5> kTrophyX{0, 221, 525, 824, 1118};

// A null node, or one that can't be drawn, is passed over, so the result of a findChild can be
// handed in unchecked.
void setShown(rk::Node* n, bool shown) {
    if (auto* item = dynamic_cast<rk::CanvasItem*>(n)) item->setVisible(shown);
}

}  // namespace

ServerHighScores::ServerHighScores() : rk::Control("ServerHighScores") {
    setRect({0, 0, rk::kDesignWidth, rk::kDesignHeight});
    // The overlay spans the whole screen; ignoring the mouse lets presses beside its buttons reach
    // the level's own controls. The two full containers below need the same setting.
    setMouseFilter(rk::MouseFilter::Ignore);
    // A client pauses behind the overlay at the end of a match; its buttons keep working.
    setPauseMode(rk::PauseMode::Process);
    auto* control = emplaceChild<rk::Control>("Control");
    control->setRect({0, 0, rk::kDesignWidth, rk::kDesignHeight});
    control->setMouseFilter(rk::MouseFilter::Ignore);
    backdrop_ = control->emplaceChild<rk::Panel>("backdrop");
    backdrop_->setStyle({rk::Color::rgba8(16, 17, 24, 238), rk::Color::rgba8(150, 154, 170), 2});
    auto* screen = control->emplaceChild<rk::Control>("statsscreen");
    screen->setMouseFilter(rk::MouseFilter::Ignore);
    stats_ = screen->emplaceChild<rk::Label>("stats");
    stats_->setMono(true);
    // Stays hidden unless ready() finds a game mode that uses it.
    teamTops_ = stats_->emplaceChild<rk::Label>("team_tops");
    teamTops_->setVisible(false);
    trophy_ = control->emplaceChild<rk::TextureRect>("trophy");
    static_cast<rk::TextureRect*>(trophy_)->setTexture(rk::loadTexture("Graphics/trophy.png"));
    static_cast<rk::TextureRect*>(trophy_)->setStretch(rk::TextureRect::Stretch::Scale);
    trophy_->setRect({-200, 24, 48, 48});  // off the panel until a team wins
    close_ = control->emplaceChild<CaptionButton>("close", "X", rk::Rect2{0, 0, 44, 36}, 22);
    resume_ = control->emplaceChild<CaptionButton>("resume", "RESUME", rk::Rect2{0, 0, 140, 36}, 20);
    // A press that arrives without an input event is reported to actsOnPress as "gamepad". The
    // four buttons share this test, so a change to it belongs in all of them.
    close_->pressed.connect(this, "close", [this](const rk::InputEvent* e) {
        if (actsOnPress(e, e ? "" : "gamepad")) closeOverlay();
    });
    resume_->pressed.connect(this, "resume", [this](const rk::InputEvent* e) {
        if (actsOnPress(e, e ? "" : "gamepad")) _on_Resume_pressed();
    });
    auto* spinner = emplaceChild<rk::AnimatedSprite>("Icon");
    spinner->setFrames("Graphics/spinner");
    spinner->setPosition({rk::kDesignWidth / 2.0, rk::kDesignHeight / 2.0});
    icon_ = spinner;
    auto* chat = emplaceChild<CaptionButton>("text-chat", "Chat", rk::Rect2{0, 0, 110, 36}, 20);
    auto* emoji = emplaceChild<CaptionButton>("text-emoji", "Emoji", rk::Rect2{0, 0, 110, 36}, 20);
    chat->pressed.connect(this, "chat", [this](const rk::InputEvent* e) {
        if (actsOnPress(e, e ? "" : "gamepad")) _on_TextChat_pressed();
    });
    emoji->pressed.connect(this, "emoji", [this](const rk::InputEvent* e) {
        if (actsOnPress(e, e ? "" : "gamepad")) _on_TextEmoji_pressed();
    });
    textChat_ = chat;
    textEmoji_ = emoji;
    // Both stay hidden until showEmoji() is called, though layOut places them from the start.
    textChat_->setVisible(false);
    textEmoji_->setVisible(false);
    // Gives the panel a size before any text exists; updateResults lays it out again for the real
    // number of lines.
    layOut(kEmptyLines);
}

// Every rectangle is derived from the chosen font size, so the pieces must be placed together. A
// text filling the whole 640 gives a height of 640 + 44 + 32 = 716; kBottom - height is then -124,
// and the top is held at 8.
void ServerHighScores::layOut(int lines) {
    // The largest monospaced size up to kFontSize at which every line fits the window; the panel fits the text.
    int size = kFontSize;
    // The width test uses kColumns times "M", which stands for any full line because the font is
    // monospaced. At size 10 the loop stops, whether or not the text fits.
    while (size > 10 && (rk::lineHeight(rk::FontFace::Mono, size) * lines > kTextRoom ||
                         rk::measureText(std::string(kColumns, 'M'), rk::FontFace::Mono, size).x > rk::kDesignWidth - 80)) {
        --size;
    }
    stats_->setFontSize(size);
    const double w = rk::measureText(std::string(kColumns, 'M'), rk::FontFace::Mono, size).x;
    const double h = rk::lineHeight(rk::FontFace::Mono, size) * lines;
    // Centred, but clear of the HUD's buttons at the bottom right while the text allows.
    const double height = h + kBar + 2 * kMargin;
    const double top = std::max(8.0, std::min(std::floor((rk::kDesignHeight - height) / 2), kBottom - height));
    const rk::Rect2 panel{std::floor((rk::kDesignWidth - w) / 2) - kMargin, top, w + 2 * kMargin, height};
    backdrop_->setRect(panel);
    // The text begins 60 below the panel's top: 16 of margin and 44 for the strip of buttons.
    stats_->setRect({panel.position.x + kMargin, panel.position.y + kMargin + kBar, w, h});
    // Close keeps 8 free at the right edge, and resume ends 12 to the left of it: 204 - 140 = 64
    // against 52. Chat and emoji are laid out from the left edge with 8 between them.
    close_->setRect({panel.end().x - 52, panel.position.y + 8, 44, 36});
    resume_->setRect({panel.end().x - 204, panel.position.y + 8, 140, 36});
    textChat_->setRect({panel.position.x + 8, panel.position.y + 8, 110, 36});
    textEmoji_->setRect({panel.position.x + 126, panel.position.y + 8, 110, 36});
}

MainGame* ServerHighScores::level() const { return dynamic_cast<MainGame*>(parent()); }

// Null unless the overlay sits on a level that itself sits on the program's root, so ready() does
// nothing elsewhere.
Network* ServerHighScores::network() const {
    MainGame* g = level();
    auto* root = g ? dynamic_cast<REALMain*>(g->parent()) : nullptr;
    return root ? &root->network() : nullptr;
}

void ServerHighScores::ready() {
    Network* net = network();
    if (!net) return;
    if (net->connectionGameMode == 2 || net->connectionGameMode == 3) teamTops_->setVisible(true);
    // Only with connectionType 2 does the overlay ask for the results itself. Otherwise it shows
    // the spinner until someone calls updateResults.
    if (net->connectionType == 2) net->client_send_request({{"ac", "r_s"}});
}

void ServerHighScores::process(double dt) {
    // The spinner turns 10000 degrees over 30 s, then stands.
    if (spin_ >= 30) return;
    // Clamping at 30 makes the last step land exactly on -10000 degrees however long the frame
    // was; halfway, at 15 s, the angle is -5000.
    spin_ = std::min(30.0, spin_ + dt);
    if (auto* spinner = dynamic_cast<rk::Node2D*>(icon_)) spinner->setRotationDegrees(-10000 * spin_ / 30);
}

void ServerHighScores::updateResults(std::string_view theResults, std::string_view selfie, int theTopScoreTeam) {
    stats_->setText(theResults);
    // The text must be set first, because lineCount() reads it from the label. Short results keep
    // the 17-line panel: 9 lines are laid out as 17, 25 lines as 25.
    layOut(std::max(kEmptyLines, stats_->lineCount()));
    // Only the column changes; the height set in the constructor stays. A team outside 1 to 4,
    // such as the default 0, leaves the trophy where it is.
    if (theTopScoreTeam >= 1 && theTopScoreTeam <= 4) {
        trophy_->setPosition({kTrophyX[static_cast<std::size_t>(theTopScoreTeam)], trophy_->position().y});
    }
    MainGame* g = level();
    LevelPlayer* me = g ? g->player1() : nullptr;
    // Text that doesn't parse, a value that isn't an object or a missing player leaves the
    // counters alone, while the results are still shown.
    if (auto self = rk::parseJson(selfie); self && self->is_object() && me) {
        for (const Counter& c : kCounters) {
            // The current value is the fallback, so a key absent from the record doesn't reset its
            // counter.
            me->*c.field = static_cast<int>(rk::getInt(*self, c.key, me->*c.field));
        }
    }
    icon_->setVisible(false);
}

void ServerHighScores::showEmoji() {
    textChat_->setVisible(true);
    textEmoji_->setVisible(true);
    setZIndex(790);
}

void ServerHighScores::closeOverlay() { queueFree(); }

// Does nothing once levelCompleted is set: a finished match can't be resumed from here, though the
// close button still works. Unlike closing, it also hides the pause menu and the scoreboard and
// brings the joystick back.
void ServerHighScores::_on_Resume_pressed() {
    MainGame* g = level();
    if (!g || g->levelCompleted != 0) return;
    if (LevelPlayer* p = g->player1()) p->waitingToClick = true;
    g->joystickShow();
    setShown(g->findChild("PauseMenu"), false);
    setShown(g->findChild("HighScores"), false);
    closeOverlay();
}

// The node named "chat" belongs to the Emoji button and "chattext" to the Chat button. Each
// handler closes the other's node before toggling its own, so the two aren't left open together.
void ServerHighScores::_on_TextEmoji_pressed() {
    MainGame* g = level();
    if (!g) return;
    auto* chat = dynamic_cast<rk::CanvasItem*>(g->findChild("chat"));
    auto* field = dynamic_cast<rk::CanvasItem*>(g->findChild("chattext"));
    if (field && field->visible()) {
        field->setVisible(false);
        if (rk::SceneTree* t = tree()) rk::InputService::of(*t).hideVirtualKeyboard();
    }
    // This check comes after the text field is closed, so the field goes away even where there is
    // no "chat" node.
    if (!chat) return;
    if (chat->visible()) {
        chat->setVisible(false);
        // Set only when closing leaves neither of the two open; opening or switching doesn't touch
        // it.
        if (LevelPlayer* p = g->player1()) p->waitingToClick = true;
    } else {
        chat->setVisible(true);
    }
}

// Mirror of _on_TextEmoji_pressed with the roles of the nodes exchanged. The virtual keyboard is
// dismissed together with the field.
void ServerHighScores::_on_TextChat_pressed() {
    MainGame* g = level();
    if (!g) return;
    auto* chat = dynamic_cast<rk::CanvasItem*>(g->findChild("chat"));
    auto* field = dynamic_cast<rk::CanvasItem*>(g->findChild("chattext"));
    if (chat && chat->visible()) chat->setVisible(false);
    if (!field) return;
    if (field->visible()) {
        field->setVisible(false);
        if (rk::SceneTree* t = tree()) rk::InputService::of(*t).hideVirtualKeyboard();
        if (LevelPlayer* p = g->player1()) p->waitingToClick = true;
    } else {
        field->setVisible(true);
    }
}

void installOnlinePlay(SceneLibrary& library) {
    library.add("ServerHighScores", [] { return std::make_unique<ServerHighScores>(); });
}

}  // namespace game
