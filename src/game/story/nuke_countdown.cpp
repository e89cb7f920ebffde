// Level 13's nuke countdown in cooperative play: eight minutes in, the silo is seized, the level turns red, an
// arrow points to the silo and two minutes count down on the HUD; at zero the blast ends the game offline and
// the match on the host.
#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/node2d.h"
#include "engine/core/scene_tree.h"
#include "engine/core/timer.h"
#include "engine/core/tween.h"
#include "engine/render/display.h"
#include "engine/render/sprite.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "game/level/feed.h"
#include "game/level/main_game.h"
#include "game/player/player.h"
#include "game/story/level_story.h"
#include "game/story/open_map_texts.h"
#include "game/level/level_widgets.h"
#include "game/world/world_links.h"

namespace game {
namespace {

// Slot 40 holds the count and the phase in one number: 0 is not started, 120 down to 1 is the
// countdown, and negative values are the steps after the blast. Any value but 0 in slot 42 halts
// it all.
constexpr int kCountSlot = 40, kSiloSlot = 42;
constexpr int kCountdown = 120;
constexpr int kLastStep = -7;
constexpr rk::Vec2 kSilo{4979, 1170};
constexpr rk::Color kRed{1, 0.5, 0.5, 1};
constexpr std::string_view kNukeTween = "nukeTween";

// Sets the clock text and, only when `shown` is given, the panel's visibility. The ordinary ticks
// leave `shown` out and so do not touch the panel.
void setHudClock(MainGame& g, std::string_view text, std::optional<bool> shown = std::nullopt) {
    if (auto* t1 = dynamic_cast<rk::Label*>(g.getNodeOrNull("HUD/TimeLeft/t1"))) t1->setText(std::string(text));
    if (!shown) return;
    if (auto* panel = dynamic_cast<rk::CanvasItem*>(g.getNodeOrNull("HUD/TimeLeft"))) panel->setVisible(*shown);
}

// The full-screen white flash; the level scene has none of its own, so the first blast makes one.
rk::CanvasItem& whiteBackground(MainGame& g) {
    if (auto* white = dynamic_cast<rk::CanvasItem*>(g.getNodeOrNull("whitebackground"))) return *white;
    auto* white = g.emplaceChild<rk::ColorRect>("whitebackground");
    white->setRect({0, 0, rk::kDesignWidth, rk::kDesignHeight});
    white->setColor({1, 1, 1, 1});
    white->setMouseFilter(rk::MouseFilter::Ignore);
    // Above the nuke picture at 890, so the flash covers the picture and uncovers it while fading.
    white->setZIndex(900);
    white->hide();
    return *white;
}

}  // namespace

// Minutes and two-digit seconds: 119 gives "1:59" and 5 gives "0:05".
std::string LevelStory::countdownText(int n) {
    char text[16];
    std::snprintf(text, sizeof text, "%d:%02d", n / 60, n % 60);
    return text;
}

// Player 1's own timer is used when there is one; otherwise the story makes a timer on first use
// and keeps it. Callers should go through this function so that start and stop reach the same
// timer.
rk::Timer& LevelStory::Timer13() {
    auto* p1 = dynamic_cast<Player*>(level_->player1());
    if (p1 && p1->Timer13) return *p1->Timer13;
    if (!timer13_) {
        timer13_ = emplaceChild<rk::Timer>("Timer13");
        timer13_->setOneShot(true);
        // startNuke pauses the tree, and the steps after the blast still have to tick.
        timer13_->setPauseMode(rk::PauseMode::Process);
        timer13_->timeout.connect(this, "_on_Timer13_timeout", [this] { _on_Timer13_timeout(); });
    }
    return *timer13_;
}

// Fades the level picture from white to red in half a second. The tween is looked up by name, so a
// second call reuses it.
void LevelStory::redTint() {
    auto* picture = dynamic_cast<rk::CanvasItem*>(level_->levelHandle.get());
    if (!picture) return;
    auto* tween = findChildAs<rk::Tween>("redTint");
    if (!tween) tween = emplaceChild<rk::Tween>("redTint");
    tween->interpolateModulate(picture, rk::Color::white(), kRed, 0.5, rk::Transition::Sine, rk::Ease::Out);
    tween->start();
}

void LevelStory::makeSiloMarker() {
    auto marker = std::make_unique<Indicate>();
    marker->setIndicate(kSilo, 3, -1);
    siloMarker_ = level_->addChildNode(std::move(marker));
}

// One step of the countdown. The timer is one-shot, so a branch that returns without starting it
// ends the sequence. The first call sets 120, the blast comes 120 ticks later, and the host closes
// the match six ticks after that.
void LevelStory::_on_Timer13_timeout() {
    if (storySlot(kSiloSlot) != 0) return;
    const int n = storySlot(kCountSlot);
    rk::Timer& timer = Timer13();
    if (n == 0) {
        setStorySlot(kCountSlot, kCountdown);
        redTint();
        chatBox(story_text::nukeSeized);
        makeSiloMarker();
        // Sends the count to the clients; clientStartTimer13 is the side that takes such a count
        // and starts from it.
        sendEvent({{"a", "dl"}, {"l", 10}, {"lll", kCountdown}});
        timer.start(1);
        setHudClock(*level_, "", true);
        return;
    }
    // This test and the next must stay ahead of the general n < 0 branch, which would otherwise
    // keep counting down without end.
    if (n == -5) {
        setStorySlot(kCountSlot, -6);
        timer.start(1);
        if (host()) {
            level_->network().appendEvent({{"a", "gd"}});
            level_->network().server_send_flush();
            // The host goes straight to -7. Elsewhere the slot stays at -6, and the next tick
            // returns without starting the timer again.
            setStorySlot(kCountSlot, -7);
        }
        return;
    }
    if (n <= -6) {
        // The host closes the match; elsewhere the count has run out.
        if (!host()) return;
        NetworkLink& net = level_->network();
        net.sendStats(-1);
        net.server_send_flush();
        net.sendFinalScores();
        if (Feed* feed = level_->feed.get()) {
            feed->makeTop();
            feed->slideOut();
            feed->setZIndex(4000);
        }
        if (std::unique_ptr<rk::Node> panel = level_->scenes().serverHighScoresResource.instance()) {
            level_->serverHighScores = level_->addChildNode(std::move(panel));
        }
        net.sendStats(-2);
        level_->joystickHide();
        // Lifts the pause set by startNuke before the next map is asked for.
        if (rk::SceneTree* t = tree()) t->setPaused(false);
        if (ShellLink* s = shell()) s->nextMap();
        return;
    }
    if (n < 0) {
        setStorySlot(kCountSlot, n - 1);
        timer.start(1);
        return;
    }
    if (n == 1) {
        setHudClock(*level_, {}, false);
        startNuke();
        // The count skips 0, because 0 means "not started" and the next tick would seize the silo
        // again.
        setStorySlot(kCountSlot, -1);
        timer.start(1);
        return;
    }
    const int left = n - 1;
    setStorySlot(kCountSlot, left);
    timer.start(1);
    setHudClock(*level_, countdownText(left));
    // Tested against the new count, so it is met once in a countdown, on the tick that shows
    // "0:05".
    if (left == 5) {
        level_->newMessage("Five Seconds Remaining!");
        if (!client()) chatBox(story_text::nukeLament);
    }
}

// Joins the client to the host's countdown at the given count. For example, 300 is logged and cut
// to 120, and the first tick then shows "1:59" in place of the "0:00" set here.
void LevelStory::clientStartTimer13(int lll) {
    // The count comes from the wire: at most the full two minutes, at least the last closing step.
    if (lll > kCountdown || lll < kLastStep) {
        rk::logLine("Nuke countdown: a count of " + std::to_string(lll) + " from the host is out of range");
        lll = std::clamp(lll, kLastStep, kCountdown);
    }
    setStorySlot(kCountSlot, lll);
    redTint();
    // The old arrow goes first, so a repeated start does not leave two of them on the silo.
    if (rk::Node* old = siloMarker_.get()) old->queueFree();
    makeSiloMarker();
    Timer13().start(1);
    setHudClock(*level_, "0:00", true);
}

// Runs the blast: the arrow goes, the white flash fades over 1.5 s above the nuke picture, and
// endNuke then fades to black over 3.5 s. endNuke2 therefore comes about five seconds after the
// blast.
void LevelStory::startNuke() {
    if (rk::Node* marker = siloMarker_.get()) marker->queueFree();
    siloMarker_.reset();
    rk::CanvasItem& white = whiteBackground(*level_);
    white.show();
    white.setModulate({1, 1, 1, 1});
    if (rk::CanvasItem* black = overlay()) {
        // The black overlay is shown fully transparent here, ready for endNuke to raise its alpha.
        setOverlayAlpha(0);
        black->show();
    }
    WorldLinks links;
    links.bind(*this);
    links.small_shake();
    playSound("nuke1");

    auto picture = std::make_unique<rk::Sprite>("nuke");
    picture->setTexture(std::string_view("Graphics/nuke.png"));
    picture->setZIndex(890);
    picture->setPosition({667, 375});
    rk::Sprite* blast = level_->addChild(std::move(picture));

    // Only player 1 and the story's own tweens and timer keep running through the pause.
    if (auto* p1 = level_->player1()) p1->setPauseMode(rk::PauseMode::Process);
    if (rk::SceneTree* t = tree()) t->setPaused(true);

    auto* tween = findChildAs<rk::Tween>(kNukeTween);
    if (!tween) {
        tween = emplaceChild<rk::Tween>(kNukeTween);
        // Without this the tween would freeze in the pause and endNuke would never be called.
        tween->setPauseMode(rk::PauseMode::Process);
    }
    tween->interpolateScale(blast, {1.4, 1.4}, {1, 1}, 6);
    tween->interpolateAlpha(&white, 1, 0, 1.5);
    tween->interpolateCallback(this, 1.5, "endNuke", [this] { endNuke(); });
    tween->start();
}

// Continues on the tween startNuke made, which already runs through the pause. If that tween is
// gone, the sequence stops here.
void LevelStory::endNuke() {
    playSound("nuke2");
    auto* tween = findChildAs<rk::Tween>(kNukeTween);
    if (!tween) return;
    tween->interpolate(this, "blackbackground", [this](double a) { setOverlayAlpha(a); }, 0.0, 1.0, 3.5);
    tween->interpolateCallback(this, 3.5, "endNuke2", [this] { endNuke2(); });
    tween->start();
}

void LevelStory::endNuke2() {
    // Online the host's closing steps end the match.
    if (offline()) level_->game_over();
}

}  // namespace game
