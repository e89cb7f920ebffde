// EnemyReplica: set-up, the per-frame update (staleness, movement, depth) and the registration of its scene.
#include "game/replicas/enemy_replica.h"
#include "game/level/level_random.h"
#include "game/replicas/clone_player.h"

#include <cmath>
#include <cstdlib>

#include "engine/audio/audio_stream_player.h"
#include "engine/core/random.h"
#include "engine/core/timer.h"
#include "engine/core/tween.h"
#include "engine/physics/area_2d.h"
#include "engine/physics/collision_shape_2d.h"
#include "engine/render/animated_sprite.h"
#include "engine/render/line_2d.h"
#include "engine/render/polygon_2d.h"
#include "game/enemies/enemy_scenes.h"
#include "game/level/level_player.h"
#include "game/level/level_widgets.h"
#include "game/level/main_game.h"
#include "game/level/prepared_scenes.h"
#include "game/net/network.h"
#include "game/replicas/replica_facing.h"

namespace game {
namespace {

// The prepared scene whose tree a replica of each kind takes.
std::string_view sceneOfKind(int t) {
    // The names are string literals, so the returned view stays valid. Kinds 100 and -100 share
    // the banner scene, which makes it the look of a replica whose type was never set. An unlisted
    // kind gets an empty name, and buildTree() then depends on its null check of unitLook().
    switch (t) {
        case -5: return "NPC_Liberal_PeacePatrol";
        case -4: return "NPC_Liberal";
        case -3: return "Nurse";
        case -2: case -1: return "NPC";
        case 1: return "Enemy";
        case 2: return "EnemyProudBoy";
        case 3: return "EnemyFlagwaver";
        case 4: return "EnemyRiotCop";
        case 5: return "EnemyCop";
        case 6: return "EnemyRiotCopGun";
        case 7: return "EnemyMilitia";
        case 8: return "EnemyCopBoss";
        case 9: return "EnemyMurdek";
        case 10: return "EnemyPatriot";
        case 11: return "EnemyBoat";
        case 12: return "EnemyPelko";
        case 13: return "EnemyDrone";
        case 14: return "EnemyCamera";
        case 15: case 26: return "EnemyQAnon";  // the boss and its split copies
        case 16: return "EnemyConfed";
        case 17: return "EnemyDroneQueen";
        case 29: return "EnemyBooger";
        case 31: return "EnemyGator";
        case 35: return "EnemyAgent";
        case 40: return "EnemyCart";
        case 41: return "EnemyCybersuck";
        case 50: return "EnemyVostrel";
        case 55: return "RiotTruck";
        case 56: return "EnemyLegion";
        case 57: return "EnemyLegionLeader";
        case 58: return "EnemyCopDog";
        case 59: return "EnemyRipper";
        case 60: return "EnemyTank";
        case 61: return "EnemyDarkcorvath";
        case 100: case -100: return "EnemyBanner";
        default: return {};
    }
}

template <class T>
T* childOf(const rk::Node& n, std::string_view name) {
    // Gives null when the child is missing and also when it has another type, so callers need one
    // test for both. Many kinds lack some of these parts.
    return dynamic_cast<T*>(n.findChild(name));
}

void showNode(rk::Node* n, bool shown) {
    // Accepts null, so the result of findChild() can be passed straight in; a node that cannot be
    // drawn is left alone.
    if (auto* c = dynamic_cast<rk::CanvasItem*>(n)) c->setVisible(shown);
}

}  // namespace

// These are placeholders that must be overwritten before ready() runs, because the tree and the
// set-up are chosen from them. A bannerModifier of -2 means that no health was reported, while -1
// means already fallen. A timeLeft of 0 matches none of the branches in process(), so the
// staleness clock stands still until something sets it above 0.
EnemyReplica::EnemyReplica(std::string_view name) : RemoteReplica(name) {
    enemyType = -100;
    bannerType = -1;
    bannerModifier = -2;
    team = 0;
    timeLeft = 0;
}

// The staleness limits in process() are multiples of this value; 0.15 s stands in when no ancestor
// offered a network node.
double EnemyReplica::period() const { return network_ ? network_->connectionTimeMax : 0.15; }

void EnemyReplica::buildTree() {
    if (findChild("AnimatedSprite")) return;  // a scene that brings its own tree
    if (const UnitLook* look = unitLook(sceneOfKind(enemyType))) buildUnitTree(*this, *look);
    // The staleness clock must run off screen too, so the enemy's on-screen switch goes.
    if (rk::Node* enabler = findChild("VisibilityEnabler2D")) removeChild(enabler);
    setProcessing(true);
}

// The order matters here. The tree must exist before its parts are looked up, the handles must be
// found before setUpKind() and applyLook() use them, and the glow overlay further down reads the
// frames that applyLook() may have replaced.
void EnemyReplica::ready() {
    buildTree();
    sprite_ = childOf<rk::AnimatedSprite>(*this, "AnimatedSprite");
    shield_ = childOf<rk::AnimatedSprite>(*this, "Shield");
    support_ = childOf<rk::AnimatedSprite>(*this, "SupportSprite");
    shape_ = childOf<rk::CollisionShape2D>(*this, "CollisionShape2D");
    // The factory names the umbrella kind; the comrade carries that umbrella instead of its shield.
    if (enemyType == -2 && umbrellaKind > 0 && !findChild("umbrella")) {
        auto* u = emplaceChild<rk::AnimatedSprite>("umbrella");
        u->setFrames(umbrellaKind == 2 ? "umbrella2" : "umbrella1");
        u->setAnimation("down");
    }
    // Looked up after the block above so that an umbrella just added is found as well. The shield
    // code below relies on it.
    umbrella_ = childOf<rk::AnimatedSprite>(*this, "umbrella");

    flicker_ = childOf<rk::Timer>(*this, "flickerTimer");
    death_ = childOf<rk::Timer>(*this, "deathTimer");
    if (flicker_) flicker_->timeout.connect(this, "blink", [this] { _on_flickerTimer_timeout(); });
    if (death_) death_->timeout.connect(this, "death", [this] { _on_deathTimer_timeout(); });
    if (sprite_) sprite_->animationFinished.connect(this, "end", [this] { _on_bodySprite_animation_finished(); });

    // Handles.
    if (!masternode_) masternode_ = MainGame::above(*this);
    // Climbs the ancestors until one has a child called "Network". If none has, network_ stays
    // null, period() uses its fallback and the team mode layer below is skipped.
    for (rk::Node* n = parent(); n && !network_; n = n->parent()) network_ = childOf<Network>(*n, "Network");
    tween1_ = emplaceChild<rk::Tween>("tween1");
    // A replica makes no decisions.
    if (auto* ai = childOf<rk::Timer>(*this, "AITimer")) ai->stop();
    tween2_ = emplaceChild<rk::Tween>("tween2");
    // The held shield.
    if (shield_ && (enemyType == -2 || enemyType == 6 || enemyType == 7 || enemyType == 29)) {
        // The shield is shown first and then hidden again if there is an umbrella, so a comrade
        // does not carry both at once.
        shield_->show();
        if (umbrella_) shield_->hide();
    }
    setUpKind();
    applyLook();
    // Zombies pulse green.
    if (isZombie != 0) startZombiePulse();
    // Comrades in the team modes.
    if ((enemyType == -1 || enemyType == -2) && network_ && network_->connectionGameMode != 0) {
        setCollisionLayerBit(19, true);
    }
    // Appearing: the flicker and its end run on the timers.
    if (isAppearing == 1) {
        // The flicker ticks each 0.1 s and the other timer ends after 4 s. The body shape is off
        // from the start, so the replica does not collide while it appears, and nothing later in
        // this method turns it on again.
        if (auto* t = childOf<rk::Timer>(*this, "flickerTimer")) t->start(0.1);
        if (shape_) shape_->setDisabled(true);
        if (auto* t = childOf<rk::Timer>(*this, "deathTimer")) t->start(4);
    }
    // Taken after the shield has its final state from the steps above, so that reappear() has a
    // correct value even before the first hiding.
    shieldShown_ = shield_ && shield_->visible();
    if (enemyType == 55 || enemyType == 60) buildTakeover();
    if (enemyType == 15 || enemyType == 26) buildBossAreas();
    if (enemyType == 59) buildSaw();
    // A drone's or wall camera's search spot, its view cone and its zap line.
    if ((enemyType == 13 || enemyType == 14) && !findChild("Camera")) {
        auto* spot = emplaceChild<rk::AnimatedSprite>("Camera");
        spot->setFrames("camera_light");
        spot->setAnimation("light");
        spot->setScale(enemyType == 13 ? rk::Vec2{6, 12} : rk::Vec2{4, 8});
        spot->frameChanged.connect(this, "spot", [this] { _on_Camera_frame_changed(); });
        auto* cone = emplaceChild<rk::Polygon2D>("cone");
        // The three starting points lie on one line, so the cone covers no area until its polygon
        // is set again.
        const rk::Vec2 points[] = {{0, 0}, {85, 0}, {-85, 0}};
        cone->setPolygon(points);
        cone->setModulate({1, 1, 1, 0.4});
        auto* laser = emplaceChild<rk::Line2D>("laser");
        laser->setWidth(3);
        laser->hide();
    }
    if ((enemyType == 9 || enemyType == 17 || enemyType == 61) && !findChild("beam")) {
        auto* beam = emplaceChild<rk::Line2D>("beam");
        beam->setWidth(6);
        beam->hide();
    }
    // Boss 50's face, kept upright over its spinning body.
    if (enemyType == 50 && sprite_ && !sprite_->findChild("face")) {
        // As a child of the body sprite the face is hidden and shown with it, but it also inherits
        // the sprite's rotation.
        auto* face = sprite_->emplaceChild<rk::AnimatedSprite>("face");
        face->setFrames("boss_vostrel_face");
        face->setAnimation("smile");
    }
    // Murdek's and the drone queen's glow overlay for their shots; the Dark boss fires without one.
    if ((enemyType == 9 || enemyType == 17) && sprite_ && !findChild("glow")) {
        auto* glow = emplaceChild<rk::AnimatedSprite>("glow");
        // The overlay's frames are found by name from the body's current ones: a body with frames
        // "x" gets "x_glow". A skin set in applyLook() is therefore taken into account.
        glow->setFrames((sprite_->frames() ? std::string(sprite_->frames()->name()) : std::string()) + "_glow");
        glow->setAnimation("walking_down_punching");
        glow->hide();
    }
    // The kinds' sound streams and voice clips.
    const auto stream = [this](std::string_view name) {
        auto* a = childOf<rk::AudioStreamPlayer>(*this, name);
        return a ? a : emplaceChild<rk::AudioStreamPlayer>(name);
    };
    if (enemyType == 12 || enemyType == 50 || enemyType == 55 || enemyType == 60 || enemyType == 59 ||
        enemyType == 13) {
        audio_ = stream("audio");
    }
    if (enemyType == 59) rip_ = stream("rip");
    if (enemyType == 13 && audio_) audio_->setStream("Sounds/drone.wav");
    const auto voices = [](std::string_view who, int n) {
        std::vector<std::string> v;
        // Clips are numbered from 1, so voices("pelko", 8) runs from "Sounds/voices/pelko1.ogg" to
        // "Sounds/voices/pelko8.ogg", with clip 1 at index 0.
        for (int k = 1; k <= n; ++k) v.push_back("Sounds/voices/" + std::string(who) + std::to_string(k) + ".ogg");
        return v;
    };
    if (enemyType == 50) {
        extraMem = voices("vostrel", 14);
        // Putting the hurt clip in front shifts the others by one: index 0 is the hurt sound and
        // index k is clip k, up to 14. Code that picks a clip by index depends on this layout.
        extraMem.insert(extraMem.begin(), "Sounds/voices/vostrelhurt.ogg");
    } else if (enemyType == 12 && clientSkin == 0) {
        extraMem = voices("pelko", 8);
    } else if (enemyType == 12 && clientSkin == 4) {
        extraMem = voices("bramwick", 8);
        // The first clip is repeated at the end, which gives this skin nine entries where the
        // plain boss 12 has eight. Other skins of kind 12 leave the list empty.
        extraMem.push_back(extraMem.front());
    }
    if (enemyType == 58) {
        if (!(soundTimer_ = childOf<rk::Timer>(*this, "soundTimer"))) soundTimer_ = emplaceChild<rk::Timer>("soundTimer");
        // A one-shot timer fires once per start, so each further sound needs a new start. The
        // first wait is drawn between 3 and 6 s, which keeps several dogs from sounding together.
        soundTimer_->setOneShot(true);
        soundTimer_->timeout.connect(this, "_on_soundtimer_timeout", [this] { _on_soundtimer_timeout(); });
        soundTimer_->start(rk::randReal(levelRandom(*this), 3, 6));
    }
}

void EnemyReplica::setUpKind() {
    switch (enemyType) {
        case 61:
            if (auto* t = childOf<rk::Timer>(*this, "Phrases")) t->stop();
            break;
        case -1:
            if (shield_) shield_->setScale({0.5, 0.5});
            break;
        case 1: case -4: case 3:
            // The shift is relative to the current position, so running this set-up twice would
            // raise the sprite by 12 instead of 6.
            if (support_) support_->setPosition(support_->position() + rk::Vec2{0, -6});
            break;
        case 8:
            if (shield_) shield_->setScale({0.7, 0.7});
            break;
        case 17:
            if (sprite_) sprite_->setModulate({1, 2, 1, 1});
            break;
        // A split copy shares the boss's scene, so it is cut down here: half-size body, no first
        // glow, and the contact area swaps its normal shape for the small one. Both switches are
        // deferred, so they take effect together.
        case 26:
            if (sprite_) sprite_->setScale({0.5, 0.5});
            showNode(findChild("glow1"), false);
            setCollisionMaskBit(0, true);
            if (auto* col = childOf<rk::Area2D>(*this, "col")) {
                if (auto* s = childOf<rk::CollisionShape2D>(*col, "CollisionShape2D")) s->setDisabledDeferred(true);
                if (auto* s = childOf<rk::CollisionShape2D>(*col, "small")) s->setDisabledDeferred(false);
            }
            enemyHealth = 100;
            break;
        case 100:
            setUpBanner();
            break;
        default:
            break;
    }
}

void EnemyReplica::applyLook() {
    // A holdingSign other than 0 means a sign exists already, so a second call adds none.
    if (signType != 0 && holdingSign == 0 && masternode_) {
        if (std::unique_ptr<Sign> sign = masternode_->scenes().signResource.instanceAs<Sign>()) {
            sign->signType = std::to_string(signType);
            // The id is read before the move, since the pointer is empty once addChild() has taken
            // ownership. Keeping an id instead of a pointer lets later code look the sign up and
            // test the result.
            holdingSign = sign->instanceId();
            addChild(std::move(sign));
        }
    }
    if (enemyType == 55 && shieldUp != 1) showNode(findChild("Shield"), false);
    if (enemyType == 55 && !findChild("Hose")) {
        auto* hose = emplaceChild<rk::Line2D>("Hose");
        hose->setDefaultColor({0.6, 0.8, 1, 1});
        hose->hide();
    }
    // Mounts 1 and 2 turn both sprites to a side. Mount 3 draws the box with the support sprite
    // instead and hides the body; its offset keeps its x and takes 70 as its y.
    if (enemyType == 14 && (cameraMount == 1 || cameraMount == 2)) {
        const char* side = cameraMount == 1 ? "left" : "right";
        if (support_) support_->setAnimation(side);
        if (sprite_) sprite_->setAnimation(side);
    } else if (enemyType == 14 && cameraMount == 3) {
        if (support_) {
            support_->setAnimation("box");
            support_->setPosition({0, -50});
            support_->setOffset({support_->offset().x, 70});
            support_->play();
        }
        if (sprite_) {
            sprite_->stop();
            sprite_->hide();
        }
    }
    if (sprite_ && masternode_) {
        const PreparedScenes& s = masternode_->scenes();
        // Skins 4 and -4 are different looks, so the sign matters. Any number not listed keeps the
        // frames of the kind's own scene.
        switch (clientSkin) {
            case 1: sprite_->setFrames("comrade1"); break;
            case 2: sprite_->setFrames("comrade2"); break;
            case 3: sprite_->setFrames("comrade3"); break;
            case -4: sprite_->setFrames("comrade4"); break;
            case 4: sprite_->setFrames(s.skinBramwick); break;
            case 5: sprite_->setFrames(s.skinQuarnby); break;
            case 6: sprite_->setFrames(s.skinVeddick); break;
            default: break;
        }
    }
    // Comes last because the sign it corrects may have been added only at the top of this method.
    keepSignColours();
}

void EnemyReplica::keepSignColours() {
    auto* sign = dynamic_cast<rk::CanvasItem*>(rk::instanceFromId(holdingSign));
    // The parent is compared because a sign that now hangs elsewhere no longer takes this
    // replica's tint.
    if (!sign || sign->parent() != this || (enemyType != -1 && enemyType != -2)) return;
    const rk::Color t = modulate();
    // A child's colour is multiplied by its parent's, so the reciprocal cancels the tint: a holder
    // with red 0.5 gives the sign red 2, and 0.5 * 2 = 1. A channel of 0 cannot be cancelled and
    // gets 1, which avoids dividing by zero.
    const auto over = [](double c) { return c != 0 ? 1 / c : 1.0; };
    sign->setModulate({over(t.r), over(t.g), over(t.b), over(t.a)});
}

// `on` is the opposite of the shape's disabled flag. A name the scene does not have is ignored, so
// callers can build names from the kind without checking.
void EnemyReplica::setShape(std::string_view name, bool on, bool deferred) {
    auto* s = childOf<rk::CollisionShape2D>(*this, name);
    if (!s) return;
    if (deferred) {
        s->setDisabledDeferred(!on);
    } else {
        s->setDisabled(!on);
    }
}

void EnemyReplica::setUpBanner() {
    // The kind number selects everything by name: kind 102 plays animation "102", uses the shape
    // "102COLLISION" on the replica and the shape "102" inside BannerCollision. The modifier then
    // decides between three states: intact, damaged or already fallen.
    const int k = bannerType;
    enemyHealth = (k == 100 || k == 102) ? 700 : replica::isStatueKind(k) ? 600 : 400;
    rk::Node* own = findChild("BannerCollision");
    // Without this exception the banner would collide with its own separate collision body.
    if (own) addCollisionExceptionWith(own);
    const std::string kind = std::to_string(k);
    if (sprite_) sprite_->play(kind);
    if (k == 102) attachedID = 44;
    glow_ = emplaceChild<rk::Tween>("glow");
    auto ownShape = [&](bool on, bool deferred) {
        if (!own) return;
        if (auto* s = childOf<rk::CollisionShape2D>(*own, kind)) {
            deferred ? s->setDisabledDeferred(!on) : s->setDisabled(!on);
        }
    };
    // Anything but -1 still stands, so its shapes are switched on. The fallen branch at the end
    // switches the same shapes off with the same timing for each.
    if (bannerModifier != -1) {
        setShape(kind + "COLLISION", true, true);
        if (k == 102) ownShape(true, false);
        if (replica::isStatueKind(k)) ownShape(true, true);
    }
    if (sprite_ && (k == 103 || k == 105)) sprite_->setScale({1.5, 1.5});
    if (sprite_ && k == 104) sprite_->setScale({2.0, 2.0});
    // Renamed only after the lookup by its scene name above. The replica's own name makes the new
    // one distinct, and `own` stays usable because it is a pointer.
    if (own) own->setName(name() + "bbb");
    // Nothing reported, or a reported health equal to the full one, leaves the banner upright with
    // the health set at the top.
    if (bannerModifier == -2 || bannerModifier == enemyHealth) return;
    if (bannerModifier != -1) {
        enemyHealth = static_cast<int>(bannerModifier);
        // The lean grows as health falls. For a statue with 600 health, 600 / 13.64 is about 44,
        // so it stands straight; at 300 it leans about 22 degrees, and near 0 it approaches 44.
        if (k > 102) setRotationDegrees(44 - enemyHealth / 13.64);
        return;
    }
    // Fallen before this client saw it.
    if (k > 102) {
        // Kinds above 102 are shown fallen by laying them flat: turned by 90 degrees, moved down,
        // and drawn beneath the bodies, for which depthOrder() gives -24 at the lowest. The other
        // kinds play their fall animation instead.
        if (sprite_) sprite_->setZIndex(-500);
        setPosition(position() + rk::Vec2{0, k >= 110 ? 40.0 : 120.0});
        setRotationDegrees(90);
    } else if (sprite_) {
        sprite_->play(kind + "_fall");
    }
    if (k >= 100) setShape(kind + "COLLISION", false, true);
    if (k == 102) ownShape(false, false);
    if (replica::isStatueKind(k)) ownShape(false, true);
}

void EnemyReplica::startZombiePulse() {
    zombieTween_ = emplaceChild<rk::Tween>("zombieTween");
    // The draw is split into three equal parts, so each starting green is equally likely and a
    // group of zombies does not look uniform.
    const double pick = rk::randReal(levelRandom(*this), 0, 30);
    startZombieColor_ = pick < 10 ? rk::Color{0.9, 1.3, 0.9} : pick < 20 ? rk::Color{1.2, 1.6, 0.8} : rk::Color{1, 1.7, 1};
    // The far end of the pulse is derived from the start: {0.9, 1.3, 0.9} becomes about {1.53,
    // 3.12, 1.35}. Green grows most, so the colour brightens and shifts toward green.
    endZombieColor_ = {startZombieColor_.r * 1.7, startZombieColor_.g * 2.4, startZombieColor_.b * 1.5, 1};
    zombieTween_->interpolateModulate(this, startZombieColor_, endZombieColor_, 0.7, rk::Transition::Sine,
                                      rk::Ease::Out);
    // Scheduled for the moment the fade ends. The argument 1 tells finishZombieTween() that the
    // colour is now at its far end.
    zombieTween_->interpolateCallback(this, 0.7, "finishZombieTween", [this] { finishZombieTween(1); });
    zombieTween_->start();
}

void EnemyReplica::finishZombieTween(int way) {
    if (!zombieTween_) return;
    // Way 1 fades from the end colour back to the start, and any other value fades out again. Each
    // run schedules the next with the opposite way, so the pulse repeats by itself, with 1.4 s for
    // a full cycle.
    const bool back = way == 1;
    zombieTween_->interpolateModulate(this, back ? endZombieColor_ : startZombieColor_,
                                      back ? startZombieColor_ : endZombieColor_, 0.7, rk::Transition::Sine,
                                      rk::Ease::Out);
    zombieTween_->interpolateCallback(this, 0.7, "finishZombieTween", [this, back] { finishZombieTween(back ? 0 : 1); });
    zombieTween_->start();
}

// Hides the parts one by one and leaves the replica node itself visible and in the tree, so
// process() can go on running.
void EnemyReplica::setStaleShown(bool shown) {
    if (enemyType == 13 || enemyType == 14) {
        showNode(findChild("Camera"), shown);
        showNode(findChild("cone"), shown);
    }
    // The boss 50 keeps its body on screen; its own effects drive it.
    if (sprite_ && (shown || enemyType != 50)) sprite_->setVisible(shown);
    if (enemyType == 59) showNode(findChild("arm"), shown);
    if (shield_ && (enemyType == 4 || enemyType == 6 || enemyType == 7 || enemyType == 29)) {
        // A shield that was down before the hiding must not come back up, hence the remembered
        // flag.
        shield_->setVisible(shown && shieldShown_);
    }
    if (umbrella_) umbrella_->setVisible(shown);
    if (auto* sign = dynamic_cast<rk::CanvasItem*>(rk::instanceFromId(holdingSign)); sign && sign->parent() == this) {
        sign->setVisible(shown);
    }
    // A hidden enemy must not block anything, so its body goes with its picture. Banners keep
    // theirs.
    if (shape_ && enemyType != 100) shape_->setDisabledDeferred(!shown);
}

void EnemyReplica::hideForStaleness() {
    // The flag must be saved before the parts are hidden, or it would record the hidden state.
    // process() calls this once per stale spell for the same reason.
    if (shield_) shieldShown_ = shield_->visible();
    setStaleShown(false);
}

// Does not touch timeLeft. While that is still -10, process() returns early, so the clock has to
// be set again for the replica to move.
void EnemyReplica::reappear() {
    setVisible(true);
    setStaleShown(true);
}

void EnemyReplica::process(double d) {
    const double T = period();
    // Depth relative to the local player.
    const LevelPlayer* me = masternode_ ? masternode_->player1() : nullptr;
    // Computed before the early return below, so it stays current while the replica is hidden.
    // Without a local player it is simply the replica's own y.
    zindex = static_cast<int>(std::trunc(position().y - (me ? me->position().y : 0)));
    // Staleness.
    if (timeLeft > 0) {
        timeLeft -= d;
        // With T = 0.15, a replica faster than 350 is stopped once less than 1.1 s is left, and a
        // slower one loses a tenth of its speed per frame below 0.9 s. This keeps it from gliding
        // far on an old velocity.
        if (timeLeft < 6 * T) velocity = velocity * 0.9;
        if (timeLeft < 8 * T - 0.1 && velocity.length() > 350) velocity = {};
        if (timeLeft <= 0) {
            if (enemyType == 55) hoseSweepRate = 0;
            // Lies just below -3 so that the next frame enters the second stage.
            timeLeft = -3.1;
            velocity = {};
            if (serverAnimationCode == 0) idleOnStop();
        }
    } else if (timeLeft > -7 && timeLeft < -3) {
        timeLeft -= d;
    } else if (timeLeft <= -7 && timeLeft != -10) {
        hideForStaleness();
        // Assigned exactly and not counted further, so the equality tests on it are reliable.
        timeLeft = -10;
    } else if (timeLeft == -10) {
        return;
    }
    kindEffects(d);
    soundEffects(d);
    // Movement by the host's velocity.
    if (isRiding == 0 && enemyType != 100 && velocity != rk::Vec2{}) moveAndSlide(velocity);
    // Runs after the move, so contacts are judged from where this frame's movement ended.
    if (enemyType == 55 || enemyType == 50 || enemyType == 60) playerContacts();
    // Draw order near the local player.
    depthOrder();
}

void EnemyReplica::depthOrder() {
    // Far from the local player the last order is kept. Inside the band z + 375 runs from -24 to
    // 774: a replica 50 further down than the player gets 425 and one 50 further up gets 325, so
    // the nearer one is drawn on top.
    if (zindex <= -400 || zindex >= 400) return;
    int z = zindex;
    if ((enemyType == -1 || enemyType == -2) && sitMarker == -11) z += 105;
    if (enemyType == 100 || enemyType == -100) {
        // Banners order just their sprite, and only while standing, so a fallen one is not lifted
        // back over the bodies.
        if (deathStatus == 0 && sprite_) sprite_->setZIndex(z + 375);
    } else if (enemyType != 13 && enemyType != 14 && enemyType != 15) {
        setZIndex(z + 375);
    }
    if (auto* fire = childOf<rk::Node2D>(*this, "fire"); fire && fire->visible()) fire->setZIndex(z - 1);
}

void installReplicas(SceneLibrary& library) {
    // The new replica still has its constructor defaults. Its fields must be filled in before it
    // enters the tree, because ready() builds everything from them.
    library.add("Clone", [] { return std::make_unique<EnemyReplica>(); });
    installClonePlayer(library);
}

}  // namespace game
