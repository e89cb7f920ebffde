// Thrown weapons: the common start of a throw, the four throws, the molotov's fuse and the end of the pose.
#include "game/player/thrown_weapons.h"

#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/convert.h"
#include "engine/core/random.h"
#include "engine/core/timer.h"
#include "engine/render/animated_sprite.h"
#include "engine/render/sprite.h"
#include "game/level/level_random.h"
#include "game/level/main_game.h"
#include "game/player/crossbow.h"
#include "game/player/player.h"
#include "game/player/player_upkeep.h"
#include "game/player/tank_cannon.h"
#include "game/world/brick.h"
#include "game/world/pepper_spray.h"
#include "game/world/spray_paint.h"
#include "game/world/tear_gas.h"

namespace game {

namespace {

using Json = nlohmann::ordered_json;

// A thrown object from the level's prepared scene (a bare one outside a level scene).
std::unique_ptr<Brick> makeThrow(const Player& p, std::string_view scene) {
    // MainGame::above finds no level outside a level scene, and the library may hand back no
    // Brick. Both cases fall through to the bare object below, so the result is not null and the
    // throws use it without a test.
    if (MainGame* g = MainGame::above(p)) {
        if (auto b = g->library().get(scene).instanceAs<Brick>()) return b;
    }
    // Anything but "Molotov" becomes a "brick" here. The throws overwrite objectType straight
    // afterwards, which is how soups and flower bombs get their kind.
    return std::make_unique<Brick>(scene == "Molotov" ? "molotov" : "brick");
}

// The thrower code: online minus the role (-1 the host, -2 a client), offline with two players minus the
// player's number, otherwise the projectile's default.
void setThrower(const Player& p, Brick& b) {
    if (p.connectionType != kOffline) {
        b.whoThrew = -p.connectionType;
        // The team is stamped online only; an offline throw keeps the projectile's own default.
        b.whatTeam = p.team;
    } else if (p.level().TwoPlayerMode() != 0) {
        b.whoThrew = -p.whichPlayer;
    }
}

// Takes ownership. Without a portal the projectile is destroyed on return and nothing is added, so
// callers must copy what they still need from it before the move. `throwerIgnores` lets the throw
// leave from inside the thrower's body without hitting it.
Brick* addThrow(Player& p, std::unique_ptr<Brick> b, bool throwerIgnores) {
    rk::Node2D* portal = p.level().portal();
    if (!portal) return nullptr;
    Brick* added = portal->addChild(std::move(b));
    if (added && throwerIgnores) p.addCollisionExceptionWith(added);
    return added;
}

// Sends the throw to the other machines: the host appends an event under "a", a client sends a
// request under "ac", and offline returns before anything is sent. Start goes into x/y and target
// into q/w, as whole numbers.
void announce(Player& p, std::string_view hostCode, std::string_view clientCode, int v, rk::Vec2 from, rk::Vec2 to) {
    Json m;
    if (p.connectionType == kHost) {
        m["a"] = std::string(hostCode);
    } else if (p.connectionType == kClient) {
        m["ac"] = std::string(clientCode);
    } else {
        return;
    }
    // Zero is left out of the message, so a plain brick and a molotov carry no "v", while soup
    // sends 1 and a flower bomb 2.
    if (v != 0) m["v"] = v;
    m["x"] = rk::wholeTowardZero(from.x);
    m["y"] = rk::wholeTowardZero(from.y);
    m["q"] = rk::wholeTowardZero(to.x);
    m["w"] = rk::wholeTowardZero(to.y);
    if (p.connectionType == kHost) {
        m["i"] = -1;
        p.network().appendEvent(m);
    } else {
        p.network().client_send_request(m);
    }
}

// This is a global position, which the throws combine with the player's local position(). That
// holds as long as the player's parent adds no offset, rotation or scale.
rk::Vec2 aimMarker(const Player& p) { return p.weaponTarget->globalPosition(); }

// The end of a throw's wind-up: the half-second cool-down, the aim released and its marker hidden.
void endThrowPose(Player& p) {
    p.level().setTouchDeadZone(TouchSide::Right, 0.2);
    p.GunTimer->start(0.5);
    p.gunStatus = 1;
    p.startAim = 0;
    p.weaponTarget->hide();
    p.SupportImage->hide();
}

// `count` is the caller's ammo field, taken by reference and lowered without a check, so the
// caller must make sure at least one is left. Each throw calls this before it makes its
// projectile.
void commonStart(Player& p, int& count, bool brick, bool fuse) {
    --count;
    p.updateAmmo();
    // The throwing pose.
    p.throwOverride = 1;
    // Arms already in a throwing pose keep their animation, so a quick second throw does not
    // append "_throw" twice. A brick drops the idle part first: head "down_idle" gives arms
    // "down_throw".
    if (p.Arms->animation().find("throw") == std::string::npos) {
        std::string head = p.Head->animation();
        if (brick) {
            if (const auto at = head.find("_idle"); at != std::string::npos) head.erase(at, 5);
        }
        p.Arms->setAnimation(head + "_throw");
    }
    p.Arms->setFrame(2);
    p.Arms->setSpeedScale(2);
    p.Arms->play();
    p.Arms->animationFinished.connect(&p, "throwAnimationReset", [&p] { throwAnimationReset(p); },
                                      rk::kConnectOneShot);
    // Stopping the fuse matters for a molotov thrown by hand: left running, it would time out
    // later and launch a second one at the thrower's feet.
    if (fuse) p.MolotovTimer->stop();
    endThrowPose(p);
}

// A molotov or a flower bomb: aimed at the marker (or the thrower's own feet), 25 px out along the aim.
void launchHeavy(Player& p, int& count, std::string_view scene, std::string_view kind, bool onSelf, int v) {
    // Hiding the marker in here leaves its position as it was, so the aim can still be read below.
    commonStart(p, count, false, true);
    auto b = makeThrow(p, scene);
    b->objectType = std::string(kind);
    // The 0.01 keeps the target of a self-drop from being exactly the thrower's own position.
    const rk::Vec2 target = (onSelf ? p.position() : aimMarker(p)) + rk::Vec2{0, 0.01};
    b->targetPosition = target;
    b->setPosition(p.position() + p.jR.normalized() * 25);
    setThrower(p, *b);
    // The announced target is where it lands, also when the fuse drops it at the thrower's feet.
    announce(p, v == 2 ? "tb" : "tm", v == 2 ? "t_b" : "t_m", v, p.position(), target);
    // The last step, because the projectile is moved away; its fields have to be complete by now.
    addThrow(p, std::move(b), true);
}

}  // namespace

void throwBrick(Player& p) {
    commonStart(p, p.ammoBricks, true, false);
    auto b = makeThrow(p, "Brick");
    b->objectType = "brick";
    const rk::Vec2 target = aimMarker(p);
    b->targetPosition = target;
    // The brick leaves from where the held picture is drawn. commonStart has just hidden that
    // picture, but hiding does not move it.
    b->setPosition(p.position() + p.SupportImage->position());
    setThrower(p, *b);
    addThrow(p, std::move(b), true);
    announce(p, "tb", "t_b", 0, p.position(), target);
}

// Runs three times per soup. Counter 0 spends the soup and poses, fires and moves to 1; the timer
// calls again, which fires and moves to 2; the last call resets to 0 and fires without restarting
// the timer. That makes 12 bowls. TimerSoup has to be one-shot, or it would go on into a new soup.
void throwSoup(Player& p) {
    if (p.soupCounter == 0) commonStart(p, p.ammoSoups, false, false);
    if (p.soupCounter == 2) {
        p.soupCounter = 0;
    } else {
        p.timer("TimerSoup")->start(0.1);
        ++p.soupCounter;
    }
    // Position and marker are read again for each burst, so the later bursts follow a moving
    // player and aim.
    const rk::Vec2 me = p.position();
    const rk::Vec2 marker = aimMarker(p);
    const double baseAngle = rk::angleDegrees(marker - me);
    // The floor applies before the spread: a marker 5 px away counts as 20, and each bowl then
    // varies by up to 40 px around that.
    const double baseLength = std::max(me.distanceTo(marker), 20.0);
    const rk::Vec2 release = me + p.jR.normalized() * 25;
    for (int bowl = 0; bowl < 4; ++bowl) {
        const double angle = baseAngle + rk::randReal(levelRandom(p), -22, 22);
        const double length = baseLength + rk::randReal(levelRandom(p), -40, 40);
        auto b = makeThrow(p, "Brick");
        b->objectType = "soup";
        b->targetPosition = me + rk::fromAngleDegrees(angle) * length;
        b->setPosition(release);
        setThrower(p, *b);
        // Copied because the next line moves the bowl away, while the announcement after it still
        // needs the target.
        const rk::Vec2 target = b->targetPosition;
        addThrow(p, std::move(b), false);
        // Each bowl is announced on its own, from its release point, since its random target
        // cannot be worked out from the aim.
        announce(p, "tb", "t_b", 1, release, target);
    }
}

void launchMolotov(Player& p, bool throw_on_self) {
    launchHeavy(p, p.ammoMolotov, "Molotov", "molotov", throw_on_self, 0);
}

void launchFlowerbomb(Player& p, bool throw_on_self) {
    // Announced as a thrown object of its own kind, so the others see a flower bomb and the host books one.
    launchHeavy(p, p.ammoFlowers, "Brick", "flowerbomb", throw_on_self, 2);
}

// The fuse ran out in the hand. launchMolotov goes through commonStart, which also spends the
// molotov and stops this timer.
void _on_MolotovTimer_timeout(Player& p) { launchMolotov(p, true); }

void throwAnimationReset(Player& p) {
    const std::string& arms = p.Arms->animation();
    // Cuts the six characters of "_throw" from the end: "down_throw" becomes "down". The suffix
    // has to be last in the name for this to work.
    if (arms.find("throw") != std::string::npos && arms.size() >= 6) p.Arms->setAnimation(arms.substr(0, arms.size() - 6));
    p.Arms->animationFinished.disconnect(&p, "throwAnimationReset");
    p.Arms->setSpeedScale(1);
    p.throwOverride = 0;
    if (p.isDead == 0) p.Head->show();
}

// Has to run before the first soup: without the TimerSoup connection the counter would stay at 1
// after one burst, and the next throw would continue that soup instead of spending a new one.
void PlayerWeapons::attach(Player& p) {
    p.MolotovTimer->timeout.connect(&p, "_on_MolotovTimer_timeout", [&p] { _on_MolotovTimer_timeout(p); });
    p.timer("TimerSoup")->timeout.connect(&p, "throwSoup", [&p] { game::throwSoup(p); });
    p.LaserFlash->animationFinished.connect(&p, "_on_LaserFlash_animation_finished",
                                            [&p] { _on_LaserFlash_animation_finished(p); });
}

void PlayerWeapons::fireCrossbow(Player& p, int mode) { game::fireCrossbow(p, mode); }

void PlayerWeapons::updateAmmo(Player& p) { game::updateAmmo(p); }

void PlayerWeapons::throwTearGas(Player& p) {
    // Unlike the other throws this reuses a canister already in the level, found by its instance
    // id. An id of zero or less, or one that belongs to something else, gives null; the flight and
    // message are then skipped, but the pose and cool-down below still run.
    auto* gas = p.whichTearGas > 0 ? dynamic_cast<Teargas*>(rk::instanceFromId(static_cast<std::uint64_t>(p.whichTearGas)))
                                   : nullptr;
    if (gas) {
        const rk::Vec2 target = aimMarker(p);
        // Angle, distance and origin are all taken from the same position and target, and the
        // bounce and status counters are reset, so the canister starts a fresh flight whatever it
        // did before.
        gas->targetPosition = target;
        gas->theAngle = rk::angleDegrees(target - p.position());
        gas->originalDistance = p.position().distanceTo(target);
        gas->originalLocation = p.position();
        gas->setPosition(p.position());
        gas->totalBounces = 0;
        gas->brickStatus = 0;
        gas->pickedUp = -2;
        // Built in all modes but sent only online. Each inner pair starts with a string, so the
        // JSON library makes an object of the list and not an array.
        Json m{{p.connectionType == kHost ? "a" : "ac", p.connectionType == kHost ? "at" : "a_t"},
               {"w", 2}, {"s", 3}, {"z", p.whichTearGas}, {"h", rk::wholeTowardZero(target.x)}, {"j", rk::wholeTowardZero(target.y)}};
        if (p.connectionType == kHost) {
            m["i"] = 1;  // the host's own peer id: clients find its avatar by it
            p.network().appendEvent(m);
        } else if (p.connectionType == kClient) {
            p.network().client_send_request(m);
        }
    }
    // The pose, the cool-down and the return to the previous weapon.
    p.updateAmmo();
    // No arm animation is played here, so throwAnimationReset will not run; its work on the
    // override and the head is done directly.
    p.throwOverride = 0;
    p.MolotovTimer->stop();
    endThrowPose(p);
    if (p.isDead == 0) p.Head->show();
    if (p.previousWeapon > 0) p.weaponEquipped = p.previousWeapon;
    // Marks that no canister is held, so calling again launches nothing.
    p.whichTearGas = -1;
}

void PlayerWeapons::shootTank(Player& p) { game::shootTank(p); }

void PlayerWeapons::shootWater(Player& p) { game::shootWater(p); }

void PlayerWeapons::doMegaphone(Player& p) { game::doMegaphone(p); }

void PlayerWeapons::fireMaskShot(Player& p, const MaskShot& shot) {
    MainGame* g = MainGame::above(p);
    rk::Node2D* portal = g ? g->portal() : nullptr;
    std::unique_ptr<rk::Node> node = portal ? g->library().get("Mask").instance() : nullptr;
    auto* bolt = dynamic_cast<rk::Node2D*>(node.get());
    // One test covers a missing level, a missing portal and a scene that makes no Node2D, because
    // each of them leaves `bolt` null.
    if (!bolt) return;
    bolt->setPosition(shot.position);
    bolt->setRotationDegrees(shot.rotation);
    auto* setup = dynamic_cast<MaskSetup*>(node.get());
    if (setup) setup->setShot(shot.theDirection, shot.whoShot);
    if (setup && shot.laser) setup->setColor(shot.team);
    // The shooter and its shot pass through each other; the shot joins the level at the end of the frame.
    p.addCollisionExceptionWith(bolt);
    portal->addChildNodeDeferred(std::move(node));
}

void PlayerWeapons::spray(Player& p, const SprayPuff& puff) {
    MainGame* g = MainGame::above(p);
    rk::Node2D* portal = g ? g->portal() : nullptr;
    if (!portal) return;
    std::unique_ptr<rk::Node> node;
    if (puff.kind == SprayPuff::Kind::Paint) {
        auto paint = g->library().get("Spraypaint").instanceAs<Spraypaint>();
        if (!paint) return;
        paint->theDirection = puff.theDirection;
        paint->exceptInstanceID = p.instanceId();
        paint->byWho = puff.byWho;
        paint->setPosition(puff.position);
        node = std::move(paint);
    } else {
        auto smoke = g->library().get("PepperspraySmoke").instanceAs<PepperspraySmoke>();
        if (!smoke) return;
        smoke->theDirection = puff.theDirection;
        smoke->exceptInstanceID = p.instanceId();
        smoke->byWho = puff.byWho;
        smoke->realByWho = puff.realByWho;
        // The water cannon shares the pepper smoke's scene and differs by this type; for pepper
        // spray the field keeps its default.
        if (puff.kind == SprayPuff::Kind::WaterCannon) smoke->theType = "watercannon";
        smoke->setPosition(puff.position);
        node = std::move(smoke);
    }
    if (puff.addNow) {
        portal->addChildNode(std::move(node));
    } else {
        portal->addChildNodeDeferred(std::move(node));
    }
}

}  // namespace game
