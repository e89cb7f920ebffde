// ClonePlayer's actions that requests and events set off: the tea shield, the anonymous mask (with the host's
// masked comrades) and, on the host, the megaphone's eight comrades.
#include <algorithm>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/convert.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/timer.h"
#include "engine/core/tween.h"
#include "engine/render/animated_sprite.h"
#include "game/enemies/enemy.h"
#include "game/enemies/enemy_scenes.h"
#include "game/level/level_random.h"
#include "game/level/level_widgets.h"
#include "game/level/main_game.h"
#include "game/net/network.h"
#include "game/replicas/clone_player.h"

namespace game {

namespace {

// Each action here switches sprites and a flag on at once and leaves a child timer or a tween
// callback to switch them back. The tea shield sets teaMode, which makes gotShot ignore hits, and
// teaStep spins the sprite and blinks it near the end. The mask sets isHidden, which maskedAlpha
// turns into opacity; the host also copies it to the player's record and to the comrades, then
// sends one event. The megaphone marks its comrades with the peer id as teamleader and
// movementMode 5, and startAnonMask finds them in the registry by those marks.
constexpr double kTeaBlinkFrom = 1.5;
constexpr double kTeaBlink = 0.08;
constexpr double kMegaphoneReach = 600;

// The arcs the megaphone's comrades stand in, by their number mod 4: never below the avatar.
constexpr std::array<std::pair<double, double>, 4> kArcs{{{3, 60}, {120, 150}, {150, 240}, {240, 330}}};

}  // namespace

// Children are searched from the last to the first, so only the newest TextBox is recoloured. A
// child is multiplied by its parent's tint, so the box gets the inverse: a tint of 0.5 gives 2,
// and 0.5 * 2 is 1 again. A tint with a zero channel has no inverse and is left alone.
bool ClonePlayer::newTextBox(std::string_view text, int isEmoji) {
    if (!game::newTextBox(*this, *this, text, isEmoji)) return false;
    const rk::Color tint = modulate();
    for (std::size_t k = childCount(); k-- > 0;) {
        auto* box = dynamic_cast<TextBox*>(child(k));
        if (!box) continue;
        if (team != 0 && tint.r != 0 && tint.g != 0 && tint.b != 0 && tint.a != 0) {
            box->setModulate({1 / tint.r, 1 / tint.g, 1 / tint.b, 1 / tint.a});
        }
        break;
    }
    if (auto* plate = dynamic_cast<rk::CanvasItem*>(findChild("name"))) plate->hide();
    return true;
}

void ClonePlayer::startTea() {
    if (rk::AnimatedSprite* sparks = part("sparks")) {
        sparks->show();
        sparks->play();
    }
    part("tea")->show();
    // The timer is reused by name, so starting the tea again while it runs begins a new full wait
    // instead of adding to the old one.
    rk::Timer* t = timer("TimerTea", kTeaTime);
    t->timeout.connect(this, "tea", [this] { endTea(); });
    teaMode = true;
}

void ClonePlayer::teaStep(double dt) {
    rk::AnimatedSprite* tea = part("tea");
    tea->setRotationDegrees(tea->rotationDegrees() + kTeaSpin * dt);
    auto* left = dynamic_cast<rk::Timer*>(findChild("TimerTea"));
    auto* blink = dynamic_cast<rk::Timer*>(tea->findChild("flash"));
    // The blink timer is made on the first step and kept under the tea sprite, so its handler is
    // connected just once.
    if (!blink) {
        blink = tea->emplaceChild<rk::Timer>("flash");
        blink->setOneShot(true);
        blink->timeout.connect(this, "flash", [this] {
            rk::AnimatedSprite* cup = part("tea");
            const bool shown = !cup->visible();
            cup->setVisible(shown);
            part("sparks")->setVisible(shown);
            // The timer is one-shot, so the handler must start it again for the next toggle; a
            // cleared teaMode ends the chain.
            if (teaMode) {
                if (auto* again = dynamic_cast<rk::Timer*>(cup->findChild("flash"))) again->start(kTeaBlink);
            }
        });
    }
    // Blinking begins 8.5 seconds into the 10. Without the isStopped check each frame would
    // restart the 0.08 second wait, and at normal frame rates it would never run out.
    if (left && left->timeLeft() < kTeaBlinkFrom && blink->isStopped()) blink->start(kTeaBlink);
}

void ClonePlayer::endTea() {
    teaMode = false;
    part("tea")->hide();
    rk::AnimatedSprite* sparks = part("sparks");
    sparks->hide();
    sparks->stop();
    // A toggle still waiting would make the hidden cup visible again.
    if (auto* blink = dynamic_cast<rk::Timer*>(part("tea")->findChild("flash"))) blink->stop();
}

void ClonePlayer::startAnonMask() {
    isHidden = 1;
    part("Head")->setFrames("Graphics/player/headmask");
    part("Arms")->setFrames("Graphics/player/armsmask");
    rk::Timer* t = timer("MaskTimer", network_ ? network_->anonTime : 40);
    t->timeout.connect(this, "mask", [this] { _on_MaskTimer_timeout(); });
    // isHidden must already be 1 here, since maskedAlpha returns full opacity otherwise.
    setModulate(maskedAlpha(modulate()));
    if (!network_ || network_->connectionType != 1) return;
    const std::int64_t peer = peerId();
    if (const int k = network_->find_client_index(peer); k >= 0) {
        network_->totalPlayers[static_cast<std::size_t>(k)]["isHidden"] = 1;
    }
    MainGame* g = MainGame::above(*this);
    std::string ids;
    if (g) {
        for (const RegistryEntry& e : g->registry.entries()) {
            if (e.enemyType != -1 && e.enemyType != -2) continue;
            auto* unit = asEnemy(rk::instanceFromId(e.id));
            // Only active followers of this same player and team are masked; comrades of other
            // players stay as they are.
            if (!unit || !unit->enemyNPCActivated || unit->movementMode != 5 || unit->team != team ||
                unit->teamleader != peer) {
                continue;
            }
            unit->startAnonMask();
            ids += "," + std::to_string(e.id);
        }
    }
    // Each id brings its own leading comma, as in ",41,42"; with no comrades the event still goes
    // out with an empty list.
    network_->appendEvent({{"a", "mg"}, {"w", ids}});
}

void ClonePlayer::_on_MaskTimer_timeout() {
    isHidden = 0;
    // Stopping the timer keeps a direct call from being followed by a second run when the wait
    // ends.
    if (auto* t = dynamic_cast<rk::Timer*>(findChild("MaskTimer"))) t->stop();
    part("Head")->setFrames("Graphics/player/head");
    part("Arms")->setFrames("Graphics/player/arms");
    rk::Color c = modulate();
    c.a = 1;
    setModulate(c);
    if (!network_ || network_->connectionType != 1) return;
    const std::int64_t peer = peerId();
    if (const int k = network_->find_client_index(peer); k >= 0) {
        network_->totalPlayers[static_cast<std::size_t>(k)]["isHidden"] = 0;
    }
    std::string ids;
    if (MainGame* g = MainGame::above(*this)) {
        for (const RegistryEntry& e : g->registry.entries()) {
            if (e.enemyType != -1 && e.enemyType != -2) continue;
            auto* unit = asEnemy(rk::instanceFromId(e.id));
            // The search goes by isHidden, not by movement mode, so a comrade that has since
            // stopped following is unmasked too.
            if (!unit || unit->isHidden != 1 || unit->team != team || unit->teamleader != peer) continue;
            unit->isHidden = 0;
            rk::Color u = unit->modulate();
            u.a = 1;
            unit->setModulate(u);
            ids += "," + std::to_string(e.id);
        }
    }
    // The player itself is listed by its negated peer id: comrades 41 and 42 with peer 7 give
    // ",41,42,-7".
    ids += ",-" + std::to_string(peer);
    network_->appendEvent({{"a", "mr"}, {"w", ids}});
}

void ClonePlayer::doNetMegaphone() {
    MainGame* g = MainGame::above(*this);
    rk::Node* parentNode = parent();
    if (!g || !parentNode || !network_ || network_->connectionType != 1) return;
    network_->playSoundOnScreen("megaphone", position());
    rk::AnimatedSprite* held = part("SupportImage");
    held->setAnimation("megaphone");
    held->show();
    held->setScale({1, 1});
    if (auto* tween = dynamic_cast<rk::Tween*>(findChild("megaphoneTween"))) {
        // This also drops a pending endMegaphone of an earlier use, which would hide the megaphone
        // too soon.
        tween->removeAll();
        tween->interpolate(
            this, "megaphoneRotation", [this](double r) { megaphoneRotation = r; }, 0.0, 100.0, 1,
            rk::Transition::Quad, rk::Ease::Out);
        tween->interpolateCallback(this, 1.3, "endMegaphone", [this] { endMegaphone(); });
        tween->start();
    }
    const std::int64_t peer = peerId();
    for (int p = 0; p < kMegaphoneComrades; ++p) {
        ++g->enemyCounter;
        std::unique_ptr<Enemy> unit = g->scenes().npcResource0.instanceAs<Enemy>();
        if (!unit) unit = makeEnemy("NPC");
        if (!unit) return;
        unit->enemyType = rk::roundDraw(levelRandom(*this), 0, 3) == 2 ? -2 : -1;
        unit->isAppearing = 1;
        // Eight comrades over four arcs put two in each: number 5 takes arc 1, between 120 and 150
        // degrees.
        const auto [from, to] = kArcs[static_cast<std::size_t>(p % 4)];
        const double angle = rk::randReal(levelRandom(*this), from, to);
        const int skin = static_cast<int>(rk::roundDraw(levelRandom(*this), 1, 3));
        unit->clientSkin = skin;
        unit->setPosition(position() + rk::fromAngleDegrees(angle) * kMegaphoneReach);
        unit->teamleader = peer;
        unit->setName("NPC_" + std::to_string(unit->instanceId()));
        unit->movementMode = 5;
        unit->team = team;
        if (isHidden == 1) unit->isHidden = 1;
        // The type is read now because unit is empty once it has been moved into the tree.
        const int type = unit->enemyType;
        Enemy* added = dynamic_cast<Enemy*>(parentNode->addChildNode(std::move(unit)));
        if (!added) continue;
        added->changeNetColor(team);
        // Type, position and skin were drawn at random here, so the event carries the results for
        // the clients.
        NetJson ce = {{"a", "ce"}, {"t", type}, {"s", team}, {"i", added->instanceId()},
                      {"x", added->position().x}, {"y", added->position().y}, {"k", skin}, {"p", 1}};
        if (isHidden == 1) ce["ii"] = 1;
        network_->appendEvent(ce);
        g->registry.add(added->instanceId(), type);
    }
}

void ClonePlayer::endMegaphone() {
    rk::AnimatedSprite* held = part("SupportImage");
    // If the support image has meanwhile switched to something else, it is not the megaphone's to
    // hide or reset.
    if (held->animation() != "megaphone") return;
    held->hide();
    held->setScale({0.5, 0.5});
    held->setPosition({0, 0});
    held->setRotationDegrees(0);
    megaphoneRotation = 0;
}

}  // namespace game
