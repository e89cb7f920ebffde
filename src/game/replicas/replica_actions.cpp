// EnemyReplica's single actions ordered by the host's events: the recruit marker, team colours, speech, mutual
// aid, boss 50's shake and hurt face, the ripper's saw, boss growth, summon flash, fallen glasses and the camera
// alerts and zaps. A part the kind's scene lacks makes its step do nothing.
#include <algorithm>
#include <array>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/audio/audio_stream_player.h"
#include "engine/core/convert.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/timer.h"
#include "engine/core/tween.h"
#include "engine/physics/area_2d.h"
#include "engine/physics/collision_shape_2d.h"
#include "engine/render/animated_sprite.h"
#include "engine/render/line_2d.h"
#include "engine/render/particles_2d.h"
#include "engine/render/sprite.h"
#include "engine/ui/label.h"
#include "game/level/level_random.h"
#include "game/level/level_widgets.h"
#include "game/level/main_game.h"
#include "game/net/network.h"
#include "game/player/player.h"
#include "game/replicas/enemy_replica.h"
#include "game/replicas/replica_facing.h"
#include "game/world/spray_paint.h"
#include "game/world/world_links.h"

namespace game {

namespace {

// The dynamic_cast gives null both for a missing child and for a child of another class, so
// callers test one pointer for both cases.
template <class T>
T* childOf(const rk::Node& n, std::string_view name) {
    return dynamic_cast<T*>(n.findChild(name));
}

// `on` is the wanted state and is inverted for the shape's disabled flag. A null owner is
// accepted, so flagtweenEnableBig can pass the result of findChild without testing it first.
void setShapeOf(const rk::Node* owner, std::string_view name, bool on) {
    if (!owner) return;
    if (auto* s = childOf<rk::CollisionShape2D>(*owner, name)) s->setDisabledDeferred(!on);
}

// A face frame drawn by rounding a uniform real over the animation's frames.
void faceAt(rk::AnimatedSprite& face, std::string_view animation) {
    // The animation is set before the frames are counted, because the count belongs to the
    // animation now selected. An animation with no frames counts as one and lands on frame 0.
    face.setAnimation(animation);
    const int frames = std::max(1, face.frameCount());
    // Rounding can give the frame count itself, one past the last frame, so the result is capped.
    // With 4 frames a draw of 3.7 rounds to 4 and becomes 3; the last frame therefore comes up
    // more often than the first, which only draws below 0.5 reach.
    face.setFrame(std::min(frames - 1, static_cast<int>(rk::roundDraw(levelRandom(face), 0, frames))));
    face.stop();
}

// Seconds for one stroke of the bob. The offset tween and the callback that starts the next stroke
// both use it, so each stroke ends just as the next one begins.
constexpr double kTriangleBob = 0.75;
// The reach of the hijack area around a riot truck or tank.
constexpr double kTakeoverReach = 140;

}  // namespace

// --- the recruit marker ---

void EnemyReplica::showTriangle() {
    // The marker is built on the first call and reused afterwards, since hideTriangle only hides
    // and stops it.
    auto* t = childOf<rk::AnimatedSprite>(*this, "Triangle");
    if (!t) {
        t = emplaceChild<rk::AnimatedSprite>("Triangle");
        t->setFrames("quest_triangle");
        t->setAnimation("bob");
        t->setPosition({0, -60});
    }
    t->show();
    t->play();
    // 0 makes the next stroke the downward one and also clears the -1 left by hideTriangle,
    // without which triangle_tween would return at once.
    triangle_updownstatus = 0;
    callDeferred([this] { triangle_tween(); });
}

void EnemyReplica::hideTriangle() {
    if (auto* t = childOf<rk::AnimatedSprite>(*this, "Triangle")) {
        t->hide();
        t->stop();
    }
    // -1 ends the bob: a triangle_tween callback that is already waiting still fires, sees the
    // value and schedules nothing more.
    triangle_updownstatus = -1;
}

// Runs one stroke and then schedules itself, so the bob loops until the status is -1. From 0 the
// offset goes from -10 to 0 and the status turns 1; from 1 it goes back to -10 and the status
// turns 0, which makes a full bob 1.5 s.
void EnemyReplica::triangle_tween() {
    if (triangle_updownstatus == -1 || !tween2_) return;
    auto* t = childOf<rk::AnimatedSprite>(*this, "Triangle");
    const bool down = triangle_updownstatus == 0;
    triangle_updownstatus = down ? 1 : 0;
    if (t) {
        tween2_->interpolate(
            t, "offset_y", [t](double y) { t->setOffset({t->offset().x, y}); }, down ? -10.0 : 0.0,
            down ? 0.0 : -10.0, kTriangleBob, rk::Transition::Expo, rk::Ease::Out);
    }
    tween2_->interpolateCallback(this, kTriangleBob, "triangle_tween", [this] { triangle_tween(); });
    tween2_->start();
}

// --- team colour and speech ---

void EnemyReplica::changeNetColor(int newTeam) {
    // Only 1 to 16 index the colour table. Another number leaves the present colour alone, but the
    // steps below still run on it.
    if (newTeam >= 1 && newTeam <= 16) setModulate(Network::colorTeam[static_cast<std::size_t>(newTeam)]);
    // The tint is read before the hidden alpha is applied further down, so the fire's correction
    // cancels the team colour and not the fade set in this call.
    const rk::Color tint = modulate();
    // A child is drawn multiplied by its parent's colour, so the reciprocal cancels it: a red of
    // 0.5 here gives the child 2, and 0.5 * 2 is 1 again. A tint with a zero channel has no
    // reciprocal and leaves the child as it is.
    const auto keepOwn = [&](rk::Node* n) {
        auto* c = dynamic_cast<rk::CanvasItem*>(n);
        if (!c || tint.r == 0 || tint.g == 0 || tint.b == 0 || tint.a == 0) return;
        c->setModulate({1 / tint.r, 1 / tint.g, 1 / tint.b, 1 / tint.a});
    };
    keepOwn(findChild("fire"));
    // The new colour has replaced the old alpha, so a hidden replica must have its fade applied
    // again. The test reads the `team` member, which this method does not write, and not newTeam.
    if (isHidden == 1) {
        const LevelPlayer* me = masternode_ ? masternode_->player1() : nullptr;
        const bool seen = (network_ && network_->connectionGameMode == 0) || (me && me->team == team);
        rk::Color c = modulate();
        c.a = seen ? 0.3 : 0;
        setModulate(c);
    }
    // This comes last, once the replica's own modulate has its final colour and alpha.
    keepSignColours();
}

// Hides the replica by alpha: 0.3 if the connection's game mode is 0 or the local player shares
// its team, otherwise 0. Setting isHidden is what lets changeNetColor restore the same fade after
// a later colour change.
void EnemyReplica::startAnonMask() {
    isHidden = 1;
    const LevelPlayer* me = masternode_ ? masternode_->player1() : nullptr;
    const bool seen = (network_ && network_->connectionGameMode == 0) || (me && me->team == team);
    rk::Color c = modulate();
    c.a = seen ? 0.3 : 0;
    setModulate(c);
}

// Returns false, and adds nothing, while talkStatus_ is not 0. The free function is called with
// its namespace because this method's own name would otherwise hide it.
bool EnemyReplica::newTextBox(std::string_view text) {
    if (talkStatus_ != 0) return false;
    game::newTextBox(*this, *this, text, 0);
    if (enemyType == 15) {
        // The children are walked from the end so that the last text box is the one raised by 70,
        // and the loop stops there to leave earlier boxes where they are. The index is tested
        // before it is decremented, so it reaches 0 without wrapping.
        for (std::size_t k = childCount(); k-- > 0;) {
            if (auto* box = dynamic_cast<TextBox*>(child(k))) {
                box->setPosition(box->position() + rk::Vec2{0, -70});
                break;
            }
        }
    }
    return true;
}

// --- mutual aid ---

void EnemyReplica::doNetMutualAid(std::string_view loot) {
    // Reads up to nine counts separated by commas; fields that are empty or left out stay 0.
    // "2,,1" gives 2, 0, 1: the last field ends at the text's length, which puts `from` past the
    // end and stops the loop.
    std::array<int, 9> count{};
    std::size_t from = 0;
    for (std::size_t k = 0; k < count.size() && from <= loot.size(); ++k) {
        const std::size_t comma = std::min(loot.find(',', from), loot.size());
        int v = 0;
        // The v < 1000 test stops the number before it can overflow: "12345" is read as far as
        // 1234 and then capped to 999. A character that is not a digit ends the field, so "7x" is
        // 7 and "-3" is 0.
        for (std::size_t c = from; c < comma && v < 1000; ++c) {
            if (loot[c] < '0' || loot[c] > '9') break;
            v = v * 10 + (loot[c] - '0');
        }
        count[k] = std::min(v, 999);  // a stack is bounded whatever the wire says
        from = comma + 1;
    }
    // Draw order: soup, diapers, flatscreen, jewels, shoes, smartphone, hoverboard, cash (the second diapers
    // count is never drawn).
    static constexpr std::array<std::pair<int, const char*>, 8> kKinds{{{0, "soup"}, {1, "diapers"},
                                                                        {8, "flatscreen"}, {2, "jewels"},
                                                                        {3, "shoes"}, {4, "iphone"},
                                                                        {5, "hoverboard"}, {6, "cash"}}};
    // The items are added beside the replica, not under it, so they stay where they were put if it
    // moves or is removed. Without a parent nothing is drawn, the hearts included.
    rk::Node* port = parent();
    if (!port) return;
    // Each pass takes one item from the first kind in kKinds that still has some, so a kind is
    // used up before the next begins. The pass that finds none left adds a sprite without a
    // texture, counts it and ends the loop.
    for (;;) {
        const int n = totalItems;
        const char* picture = nullptr;
        for (const auto& [slot, name] : kKinds) {
            if (count[static_cast<std::size_t>(slot)] > 0) {
                --count[static_cast<std::size_t>(slot)];
                picture = name;
                break;
            }
        }
        auto item = std::make_unique<rk::Sprite>("MutualAidItem" + std::to_string(n));
        // Items stack ten high and then start a new column. Number 23 stands in column 2, row 3,
        // at 130 right and 30 up from the replica, with z index -3. totalItems is kept between
        // calls, so a later hand-over continues the same stack.
        item->setPosition(position() + rk::Vec2{60.0 + 35.0 * (n / 10), -10.0 * (n % 10)});
        item->setZIndex(-(n % 10));
        // The item pictures the host's and the offline hand-overs draw.
        if (picture) item->setTexture(std::string("Graphics/Items/item - ") + picture + ".png");
        port->addChildNode(std::move(item));
        ++totalItems;
        if (!picture) break;
    }
    addChild(std::make_unique<Hearts>());
}

// --- boss 50 ---

void EnemyReplica::startShake() {
    if (enemyType == 50) shakeTime = -2.6;
}

void EnemyReplica::vostrelHurt() {
    if (enemyType != 50) {
        rk::logLine("WTF not vostrel got hurt");
        return;
    }
    // Its hurt cry, the first of its voice clips, on its own voice stream.
    const LevelPlayer* me = masternode_ ? masternode_->player1() : nullptr;
    // The cry plays only if the local player is within 1200 across and 700 up or down, and only if
    // extraMem has a clip, since front() on an empty container is undefined.
    if (me && !extraMem.empty() && std::abs(me->position().x - position().x) <= 1200 &&
        std::abs(me->position().y - position().y) <= 700) {
        playOnAudio(extraMem.front());
    }
    // The face hangs under the body sprite, not under the replica itself, so it is looked up from
    // sprite_.
    rk::AnimatedSprite* face = sprite_ ? childOf<rk::AnimatedSprite>(*sprite_, "face") : nullptr;
    if (face) faceAt(*face, "hurt");
}

void EnemyReplica::vostrelSmile() {
    rk::AnimatedSprite* face = sprite_ ? childOf<rk::AnimatedSprite>(*sprite_, "face") : nullptr;
    // A face that is already smiling is left alone, so repeated calls do not draw a new random
    // frame. The hurt and angry faces are drawn afresh on each call.
    if (face && face->animation() != "smile") faceAt(*face, "smile");
}

void EnemyReplica::vostrelAngry() {
    if (rk::AnimatedSprite* face = sprite_ ? childOf<rk::AnimatedSprite>(*sprite_, "face") : nullptr) {
        faceAt(*face, "angry");
    }
}

// --- the tree ripper ---

void EnemyReplica::buildSaw() {
    // Each part is looked up first and built only if the scene lacks it, so the saw works with or
    // without a ready-made arm. The frames, layers, radius and position set here apply only to
    // parts built here.
    auto* arm = childOf<rk::AnimatedSprite>(*this, "arm");
    if (!arm) {
        arm = emplaceChild<rk::AnimatedSprite>("arm");
        arm->setFrames("ripper_arm");
        arm->setAnimation("right");
        arm->play();
    }
    auto* area = childOf<rk::Area2D>(*arm, "bullet");
    if (!area) {
        area = arm->emplaceChild<rk::Area2D>("bullet");
        // On no layer itself but looking at all of them, the area notices bodies without being
        // something that others collide with.
        area->setCollisionLayer(0);
        area->setCollisionMask(rk::kAllLayers);
    }
    blade_ = childOf<rk::CollisionShape2D>(*area, "CollisionShape2D");
    if (!blade_) {
        blade_ = area->emplaceChild<rk::CollisionShape2D>("CollisionShape2D", rk::CircleShape{28});
        blade_->setPosition({60, 0});
    }
    // The blade starts harmless. Only _on_ctimer_timeout changes this flag later, after startCut
    // or stopCut has started the timer.
    blade_->setDisabled(true);
    area->bodyEntered.connect(this, "blade", [this](rk::Node* b) { _on_bullet_body_entered(b); });
    if (!(ctimer_ = childOf<rk::Timer>(*this, "ctimer"))) ctimer_ = emplaceChild<rk::Timer>("ctimer");
    ctimer_->setOneShot(true);
    ctimer_->timeout.connect(this, "blade", [this] { _on_ctimer_timeout(); });
}

void EnemyReplica::playSaw() {
    if (!rip_) return;
    WorldLinks links;
    links.bind(*this);
    // The sound is skipped when the replica is off screen at the moment the cut starts; it is not
    // started later if the ripper comes into view during the cut.
    if (!links.isOnScreen(position())) return;
    rip_->setStream("Sounds/newsounds/ripper - saw.wav");
    rip_->play();
}

// Swings the arm to `angle` and arms the blade. Exactly -90 counts as a cut to the left and
// mirrors both body and arm; any other angle leaves them unmirrored.
void EnemyReplica::startCut(double angle) {
    auto* arm = childOf<rk::AnimatedSprite>(*this, "arm");
    const bool left = angle == -90;
    if (sprite_) sprite_->setFlipH(left);
    if (arm) {
        arm->setFlipH(left);
        if (!armTween_) armTween_ = emplaceChild<rk::Tween>("armTween");
        // The previous swing is dropped and the new one starts from the arm's present rotation, so
        // a cut that interrupts a return does not make the arm jump.
        armTween_->removeAll();
        armTween_->interpolateRotationDegrees(arm, arm->rotationDegrees(), angle, 0.7, rk::Transition::Quad,
                                              rk::Ease::Out);
        armTween_->start();
        arm->setSpeedScale(3);
    }
    // The mode must be set by the time the timer fires, because _on_ctimer_timeout reads it to
    // decide on the blade. The blade goes live 0.3 s into the 0.7 s swing.
    movementMode = 161;
    if (ctimer_) ctimer_->start(0.3);
    playSaw();
}

// Turns the arm back to 0 by the same path as startCut. The blade follows 0.3 s later; if this
// comes within 0.3 s of startCut, the restarted one-shot timer finds mode 59 and the blade never
// goes live.
void EnemyReplica::stopCut() {
    if (auto* arm = childOf<rk::AnimatedSprite>(*this, "arm")) {
        if (!armTween_) armTween_ = emplaceChild<rk::Tween>("armTween");
        armTween_->removeAll();
        armTween_->interpolateRotationDegrees(arm, arm->rotationDegrees(), 0, 0.7, rk::Transition::Quad,
                                              rk::Ease::Out);
        armTween_->start();
        arm->setSpeedScale(3);
    }
    movementMode = 59;
    if (ctimer_) ctimer_->start(0.3);
    if (rip_) rip_->stop();
}

// The blade's state comes from the current mode and not from which call started the timer, so the
// latest of startCut and stopCut decides.
void EnemyReplica::_on_ctimer_timeout() {
    if (blade_) blade_->setDisabled(movementMode != 161);
}

void EnemyReplica::_on_bullet_body_entered(rk::Node* body) {
    // Only the local player: other players' avatars and replicas are hit on their own machines.
    if (!body || body->name() != "Player" || !network_ || deathStatus != 0) return;
    auto* at = dynamic_cast<rk::Node2D*>(body);
    if (!at) return;
    // The offset runs from the replica to the player: a ripper at (100, 50) and a player at (130,
    // 50) send x 30, y 0.
    const rk::Vec2 off = at->position() - position();
    // The host applies the hit and sends it back, so it is felt here once, by the host's word.
    network_->client_send_request({{"ac", "g_s"}, {"i", std::to_string(network_->myNetworkID)}, {"x", off.x},
                                   {"y", off.y}, {"bw", "bullet"}});
}

// --- boss growth, summons and glasses ---

void EnemyReplica::growBig() {
    // flagtween_ is shared with shrinkAway and swingFlag, so removeAll also drops whatever those
    // have pending. It is made on first use.
    if (!flagtween_) flagtween_ = emplaceChild<rk::Tween>("flagtween");
    flagtween_->removeAll();
    if (sprite_) {
        flagtween_->interpolateScale(sprite_, {1, 1}, {4, 4}, 2, rk::Transition::Quad, rk::Ease::InOut);
    }
    // The larger collision shapes take over after 0.6 s, while the sprite is still growing towards
    // 4 times its size at 2 s.
    flagtween_->interpolateCallback(this, 0.6, "flagtweenEnableBig", [this] { flagtweenEnableBig(); });
    flagtween_->start();
    if (shape_) shape_->setScale({5, 5});
}

void EnemyReplica::shrinkAway() {
    if (!flagtween_) flagtween_ = emplaceChild<rk::Tween>("flagtween");
    flagtween_->removeAll();
    if (sprite_) {
        flagtween_->interpolateScale(sprite_, {4, 4}, {0, 0}, 2, rk::Transition::Quad, rk::Ease::InOut);
    }
    // The removal is timed to the end of the 2 s shrink and is scheduled even without a sprite, so
    // the replica goes away either way.
    flagtween_->interpolateCallback(this, 2, "delete_enemy", [this] { delete_enemy(); });
    flagtween_->start();
}

// Swaps the normal shape for the big one on both the contact area and the body, so touch and
// collision change size together. Shapes the kind lacks are skipped.
void EnemyReplica::flagtweenEnableBig() {
    const rk::Node* col = findChild("col");
    setShapeOf(col, "CollisionShape2D", false);
    setShapeOf(this, "CollisionShape2D", false);
    setShapeOf(col, "big", true);
    setShapeOf(this, "big", true);
}

// Finds or builds the contact area, and for kind 15 also the big body shape and the flag. Layers,
// positions and disabled flags are set even on parts that already exist; the shape's size is used
// only for a new one.
void EnemyReplica::buildBossAreas() {
    auto area = [this](std::string_view name) {
        auto* a = childOf<rk::Area2D>(*this, name);
        if (!a) a = emplaceChild<rk::Area2D>(name);
        a->setCollisionLayer(0);
        a->setCollisionMask(rk::kAllLayers);
        return a;
    };
    auto shape = [](rk::Node& owner, std::string_view name, rk::Shape2D s, rk::Vec2 at, bool off) {
        auto* c = childOf<rk::CollisionShape2D>(owner, name);
        if (!c) c = owner.emplaceChild<rk::CollisionShape2D>(name, std::move(s));
        c->setPosition(at);
        c->setDisabled(off);
    };
    rk::Area2D* col = area("col");
    // At most one contact shape starts enabled: radius 28 for kind 15, radius 14 for kind 26, none
    // for other kinds. The big one waits for flagtweenEnableBig.
    shape(*col, "CollisionShape2D", rk::CircleShape{28}, {}, enemyType != 15);
    shape(*col, "small", rk::CircleShape{14}, {}, enemyType != 26);
    shape(*col, "big", rk::CircleShape{110}, {}, true);
    col->bodyEntered.connect(this, "col", [this](rk::Node* b) { _on_col_body_entered(b); });
    if (enemyType != 15) return;
    shape(*this, "big", rk::CircleShape{88}, {}, true);
    // The pole points along -x at rotation 0.
    rk::Area2D* flag = area("flag");
    // The flag starts hidden with both shapes disabled; swingFlag shows it and enables the long
    // one for the length of a swing.
    flag->hide();
    shape(*flag, "CollisionShape2D", rk::RectangleShape{{70, 8}}, {-70, 0}, true);
    shape(*flag, "small", rk::RectangleShape{{35, 4}}, {-35, 0}, true);
    flag->bodyEntered.connect(this, "flag", [this](rk::Node* b) { _on_flag_body_entered(b); });
}

void EnemyReplica::swingFlag() {
    auto* flag = childOf<rk::Area2D>(*this, "flag");
    if (!flag) return;
    flag->show();
    setShapeOf(flag, "CollisionShape2D", true);
    if (!flagtween_) flagtween_ = emplaceChild<rk::Tween>("flagtween");
    // Only an earlier swing and its end callback are stopped, by their keys, so a growth running
    // on the same tween goes on. A leftover callback would hide the flag in the middle of the new
    // swing.
    flagtween_->stop(flag, "rotation_degrees");
    flagtween_->stop(this, "flagtweenCallback");
    const LevelPlayer* me = masternode_ ? masternode_->player1() : nullptr;
    const bool leftOfPlayer = me && position().x < me->position().x;
    // Both sweeps cover 130 degrees and pass over the player's side. With the player to the right
    // the pole goes from 130 to 260, through 180, where it points along +x; otherwise from 50 to
    // -80, through 0, where it points along -x. An unknown player counts as the second case.
    flagtween_->interpolateRotationDegrees(flag, leftOfPlayer ? 130 : 50, leftOfPlayer ? 260 : -80, 0.6,
                                           rk::Transition::Linear, rk::Ease::Out);
    flagtween_->interpolateCallback(this, 0.6, "flagtweenCallback", [this] { flagtweenCallback(); });
    flagtween_->start();
    if (sprite_) sprite_->setSpeedScale(2);
}

// Ends a swing by hiding the flag and disabling both shapes, since an area that is merely hidden
// would go on reporting contacts.
void EnemyReplica::flagtweenCallback() {
    auto* flag = childOf<rk::Area2D>(*this, "flag");
    if (!flag) return;
    flag->hide();
    setShapeOf(flag, "CollisionShape2D", false);
    setShapeOf(flag, "small", false);
}

void EnemyReplica::_on_col_body_entered(rk::Node* body) {
    if (!body || deathStatus != 0) return;
    if (body->name() != "Player" && body->name() != "Player2") return;
    if (auto* p = dynamic_cast<Player*>(body)) p->gotHit("car", HitSource{this, static_cast<AttackerCode>(instanceId())});
}

// Players take the same path as a touch of the boss's body. Other bodies are hit only if their
// name starts with NPC and they can be shot; the vector passed runs from the body to the boss, so
// a body at (10, 0) and a boss at (50, 0) give (40, 0).
void EnemyReplica::_on_flag_body_entered(rk::Node* body) {
    if (!body || deathStatus != 0) return;
    if (body->name() == "Player" || body->name() == "Player2") return _on_col_body_entered(body);
    auto* hit = dynamic_cast<Shootable*>(body);
    auto* at = dynamic_cast<rk::Node2D*>(body);
    if (hit && at && body->name().starts_with("NPC")) hit->gotShot("car", position() - at->position());
}

// While this node is visible, calcAngle draws kind 61 in its spawn3 animation, so showing the
// flash also changes the body.
void EnemyReplica::summonFlash() {
    auto* flash = childOf<rk::AnimatedSprite>(*this, "summonflash");
    if (!flash) return;
    flash->setFrame(0);
    flash->setAnimation("spawn");
    flash->show();
    flash->play();
}

void EnemyReplica::dropGlasses() {
    // Hiding support_ also stops calcAngle from posing it, as that is done only while it is
    // visible. The loose pair goes under the parent and stays where it fell.
    if (support_) support_->hide();
    rk::Node* port = parent();
    if (!port) return;
    auto glasses = std::make_unique<rk::Sprite>("glasses");
    glasses->setTexture("Graphics/enemies/glasses.png");
    glasses->setRotationDegrees(rk::randReal(levelRandom(*this), -45, 45));
    glasses->setZIndex(-750);
    glasses->setPosition(position());
    port->addChildNode(std::move(glasses));
}

// --- the hijack ---

void EnemyReplica::buildTakeover() {
    // Builds the area, its label and two timers if they are absent, then connects them to the
    // handlers that run the countdown.
    auto* area = childOf<rk::Area2D>(*this, "takeover");
    if (!area) {
        area = emplaceChild<rk::Area2D>("takeover");
        area->setCollisionLayer(0);
        area->setCollisionMask(rk::kAllLayers);
        area->emplaceChild<rk::CollisionShape2D>("CollisionShape2D", rk::CircleShape{kTakeoverReach});
        area->emplaceChild<rk::Label>("Label")->hide();
    }
    area->bodyEntered.connect(this, "takeover", [this](rk::Node* b) { _on_Area2D_body_entered(b); });
    area->bodyExited.connect(this, "takeover", [this](rk::Node* b) { _on_takeover_body_exited(b); });
    for (const char* name : {"takeoverTimer", "takeoverTimer2"}) {
        // A timer built here fires once per start, so _on_takeoverTimer_timeout has to start it
        // again for every further second.
        if (!findChild(name)) emplaceChild<rk::Timer>(name)->setOneShot(true);
    }
    childOf<rk::Timer>(*this, "takeoverTimer")->timeout.connect(this, "tick", [this] { _on_takeoverTimer_timeout(); });
    childOf<rk::Timer>(*this, "takeoverTimer2")->timeout.connect(this, "reset", [this] { _on_takeoverTimer2_timeout(); });
}

void EnemyReplica::_on_Area2D_body_entered(rk::Node* body) {
    if (!body || (body->name() != "Player" && body->name() != "Player2")) return;
    // A different player starts the hijack over. The same one gets the full count in state 0, but
    // in state 2, left by the reset timer, goes on from the 3 stored there.
    if (body->instanceId() != hijacker) hijackState = 0;
    if (hijackState == 0) {
        hijackCount = kHijackSeconds;
        hijackState = 1;
        hijacker = body->instanceId();
    }
    if (auto* t = childOf<rk::Timer>(*this, "takeoverTimer")) t->start(1);
}

// Leaving stops the countdown, hides the label and puts the state back to 0, so the next entry
// begins with the full count.
void EnemyReplica::_on_takeover_body_exited(rk::Node* body) {
    if (!body || (body->name() != "Player" && body->name() != "Player2")) return;
    if (auto* t = childOf<rk::Timer>(*this, "takeoverTimer")) t->stop();
    if (rk::Node* area = findChild("takeover")) {
        if (auto* label = childOf<rk::Label>(*area, "Label")) label->hide();
    }
    hijackState = 0;
}

void EnemyReplica::_on_takeoverTimer_timeout() {
    // One tick of the countdown. A count of 4 drops to 3 and shows "3...", then 2 and 1 follow a
    // second apart, and the tick that reaches 0 stops the timer and sends the request.
    hijackCount -= 1;
    doTween("pizza");
    rk::Label* label = nullptr;
    if (rk::Node* area = findChild("takeover")) label = childOf<rk::Label>(*area, "Label");
    if (label && hijackCount >= 1 && hijackCount <= 3) {
        label->setText("Hijack!\n" + std::to_string(static_cast<int>(hijackCount)) + "...");
        label->show();
    }
    auto* tick = childOf<rk::Timer>(*this, "takeoverTimer");
    if (hijackCount == 0) {
        if (tick) tick->stop();
        if (network_) {
            network_->client_send_request({{"ac", "t_k"}, {"t", 11}, {"i", name()}});
            network_->playSoundOnScreen("get_item", position());
        }
    } else if (hijackCount > 0) {
        if (tick) tick->start(1);
        // While the count is running the reset timer is kept stopped, so it cannot put the count
        // back to 3 between ticks.
        if (auto* reset = childOf<rk::Timer>(*this, "takeoverTimer2")) reset->stop();
    }
}

void EnemyReplica::_on_takeoverTimer2_timeout() {
    if (auto* t = childOf<rk::Timer>(*this, "takeoverTimer")) t->stop();
    if (auto* t = childOf<rk::Timer>(*this, "takeoverTimer2")) t->stop();
    if (rk::Node* area = findChild("takeover")) {
        if (auto* label = childOf<rk::Label>(*area, "Label")) label->hide();
    }
    // State 2 keeps the shortened count: when the same player enters again, the first tick takes 3
    // to 2 instead of starting from the full time.
    hijackCount = 3;
    hijackState = 2;
}

// --- drones and wall cameras ---

void EnemyReplica::setCameraAlert(bool alert) {
    auto* spot = childOf<rk::AnimatedSprite>(*this, "Camera");
    auto* cone = dynamic_cast<rk::CanvasItem*>(findChild("cone"));
    // The status must be set before the call to _on_Camera_frame_changed below, which reads it to
    // decide whether to tint.
    enemyCameraStatus = alert ? 1 : 0;
    // The resting scale of the spot: smaller for kind 14 than for the others. An alert shrinks it
    // to {3, 6}, and the calm branch grows it back from there in 0.16 s.
    const rk::Vec2 calm = enemyType == 14 ? rk::Vec2{4, 8} : rk::Vec2{6, 12};
    if (!scaleTween_) scaleTween_ = emplaceChild<rk::Tween>("ScaleTween");
    scaleTween_->removeAll();
    if (!alert) {
        if (cone) cone->setModulate({1, 1, 1, 0.4});
        if (spot) {
            spot->setModulate({1, 1, 1, 1});
            spot->stop();
        }
        enemyCameraMovedir = {};
    } else if (spot) {
        spot->play();
    }
    if (spot) {
        scaleTween_->interpolateScale(spot, alert ? calm : rk::Vec2{3, 6}, alert ? rk::Vec2{3, 6} : calm, 0.16);
        scaleTween_->start();
    }
    // Called directly so an alert shows its colour at once and not at the next frame change. After
    // calming down it returns immediately, and the white set above stays.
    _on_Camera_frame_changed();
    if (auto* cam = childOf<rk::Tween>(*this, "CamTween")) cam->setSpeedScale(alert ? 3 : 1);
}

void EnemyReplica::_on_Camera_frame_changed() {
    if (enemyCameraStatus <= 0) return;
    auto* spot = childOf<rk::AnimatedSprite>(*this, "Camera");
    auto* cone = dynamic_cast<rk::CanvasItem*>(findChild("cone"));
    // Frame 0 is red and every other frame blue, so playing the spot's animation makes it and the
    // cone blink together. Without a spot the cone is red.
    const bool red = !spot || spot->frame() == 0;
    if (spot) spot->setModulate(red ? rk::Color{1, 0.4, 0.4, 1} : rk::Color{0.4, 0.4, 1, 1});
    if (cone) cone->setModulate(red ? rk::Color{1, 0.4, 0.4, 0.4} : rk::Color{0.4, 0.4, 1, 0.4});
}

void EnemyReplica::zapTo(rk::Vec2 target) {
    auto* laser = childOf<rk::Line2D>(*this, "laser");
    if (!laser) return;
    laser->show();
    // The line is a child of the replica, so its points are relative to it: a replica at (100,
    // 100) and a target at (160, 80) give an end point of (60, -20).
    const std::array<rk::Vec2, 2> line{rk::Vec2{0, 0}, target - position()};
    laser->setPoints(line);
    if (!laserTween_) laserTween_ = emplaceChild<rk::Tween>("lasertween");
    // A new zap discards the one in progress, including its pending laserEnd. The line fades in
    // for 0.16 s, and laserEnd then fades it out for as long and hides it.
    laserTween_->removeAll();
    laserTween_->interpolateModulate(laser, {1, 0, 0, 0}, {1, 1, 1, 1}, 0.16);
    laserTween_->interpolateCallback(this, 0.16, "laserEnd", [this] { laserEnd(); });
    laserTween_->start();
}

void EnemyReplica::laserEnd() {
    auto* laser = childOf<rk::Line2D>(*this, "laser");
    if (!laser || !laserTween_) return;
    laser->show();
    laserTween_->removeAll();
    laserTween_->interpolateModulate(laser, {1, 1, 1, 1}, {1, 0, 0, 0}, 0.16);
    laserTween_->interpolateCallback(laser, 0.16, "hide", [laser] { laser->hide(); });
    laserTween_->start();
}

// A laser boss's beam ends in sparks at its target, which touch the local player; the beam fades out.
void EnemyReplica::murdekLaserEnd() {
    rk::Node* port = parent();
    if (port && masternode_) {
        std::unique_ptr<LaserSparks> sparks = masternode_->library().get("Particles").instanceAs<LaserSparks>();
        if (!sparks) {
            rk::logLine("No scene for laser sparks");
        } else {
            // Kind 61's sparks are coloured before they enter the scene, so they do not appear in
            // their default colour first.
            if (enemyType == 61 && sparks->particles()) sparks->particles()->setColor({0.05, 0.05, 1, 0.45});
            sparks->setPosition(targetPosition);
            port->addChildNode(std::move(sparks));
        }
    }
    auto* beam = childOf<rk::Line2D>(*this, "beam");
    if (!beam) return;
    if (!laserTween_) laserTween_ = emplaceChild<rk::Tween>("lasertween");
    // laserTween_ also drives zapTo's line, so any fade still running there is dropped. The beam
    // ends at alpha 0 and is not hidden.
    laserTween_->removeAll();
    laserTween_->interpolateModulate(beam, {1, 1, 1, 1}, {1, 1, 1, 0}, 0.33, rk::Transition::Linear);
    laserTween_->start();
}

// The police dog barks now and then while on screen.
void EnemyReplica::_on_soundtimer_timeout() {
    if (enemyType != 58) return;
    const bool first = rk::randReal(levelRandom(*this), 0, 10) < 5;
    if (network_) network_->playSoundOnScreen(first ? "copdog_wake1" : "copdog_wake2", position());
    // Each timeout sets the next one, 3 to 6 s ahead. This runs even if no sound was played, so
    // the barking resumes when the dog comes back on screen.
    if (soundTimer_) soundTimer_->start(rk::randReal(levelRandom(*this), 3, 6));
}

// --- shots ---

void EnemyReplica::showShot(double z) {
    // The forced call turns the body to the shot's angle even if the replica stands still or is
    // held in a throwing pose. It must come first, as the firing pose below is made from the
    // animation it leaves.
    calcAngle(z, true);
    const bool agent = enemyType == 35;
    auto* flash = childOf<rk::AnimatedSprite>(*this, "LaserFlash");
    if (!flash) {
        flash = emplaceChild<rk::AnimatedSprite>("LaserFlash");
        flash->setFrames("gun_flash");
        flash->animationFinished.connect(this, "flash", [this] { _on_LaserFlash_animation_finished(); });
    }
    flash->setModulate(agent ? rk::Color{1, 10, 1, 1} : rk::Color{7, 7, 1, 1});
    // The flash sits 110 px from the centre along the shot's angle; at 0 degrees that is (110, 0).
    flash->setOffset(rk::fromAngleDegrees(z) * 110);
    flash->show();
    flash->play("1");
    if (network_) network_->playSoundOnScreen(agent ? "laser" : "shotsfired", position());
    if (!agent) return;
    const replica::ShieldPose pose = replica::agentGunPose(z);
    if (shield_) {
        shield_->setAnimation(pose.animation);
        shield_->setFlipH(pose.mirrored);
        shield_->setRotationDegrees(pose.rotation);
        shield_->setZIndex(pose.depth);
        shield_->play();
        shield_->show();
    }
    if (sprite_) {
        std::string body = sprite_->animation();
        // Turns the walking name into the firing one for the same direction: "walking_right_idle"
        // becomes "firing_right_idle" and then, without the idle part, "firing_right".
        if (const std::size_t at = body.find("walking_"); at != std::string::npos) body.replace(at, 8, "firing_");
        for (std::size_t at = body.find("_idle"); at != std::string::npos; at = body.find("_idle")) body.erase(at, 5);
        sprite_->setAnimation(body);
    }
}

// Puts the body into its throwing pose: "walking_up_idle" becomes "walking_up_throwing". A second
// call does not add the suffix again, and calcAngle leaves such a pose alone unless it is forced.
void EnemyReplica::throwingLook() {
    if (shield_) shield_->hide();
    if (!sprite_) return;
    std::string body = sprite_->animation();
    if (body.find("_throwing") == std::string::npos) {
        for (std::size_t at = body.find("_idle"); at != std::string::npos; at = body.find("_idle")) body.erase(at, 5);
        sprite_->setAnimation(body + "_throwing");
    }
    sprite_->setSpeedScale(2);
}

// Brightens the shield to ten times its colour in 0.05 s; shieldtween_End takes it back in 0.04 s.
// Stopping the tween first lets a new hit restart the flash.
void EnemyReplica::shieldFlash() {
    if (!shield_) return;
    auto* t = childOf<rk::Tween>(*this, "Shield_tween");
    if (!t) t = emplaceChild<rk::Tween>("Shield_tween");
    t->stopAll();
    t->interpolateModulate(shield_, {1, 1, 1, 1}, {10, 10, 10, 1}, 0.05, rk::Transition::Linear);
    t->interpolateCallback(this, 0.05, "shieldtween_End", [this] { shieldtween_End(); });
    t->start();
}

void EnemyReplica::shieldtween_End() {
    auto* t = childOf<rk::Tween>(*this, "Shield_tween");
    if (!t || !shield_) return;
    t->stopAll();
    t->interpolateModulate(shield_, {10, 10, 10, 1}, {1, 1, 1, 1}, 0.04, rk::Transition::Linear);
    t->start();
}

// The tank's turret (`Shield`) kicks 15 px back in 0.075 s and returns in 0.15 s.
void EnemyReplica::tankRecoil(rk::Vec2 d) {
    if (!shield_) return;
    auto* t = childOf<rk::Tween>(*this, "Thrust_tween");
    if (!t) t = emplaceChild<rk::Tween>("Thrust_tween");
    // The kick goes against the shot: a direction of (1, 0) moves the turret's offset to (-15, 0).
    // The value is handed to tankEndRecoil so that the return starts where the kick ends.
    const rk::Vec2 back = d * -15;
    rk::AnimatedSprite* turret = shield_;
    t->stopAll();
    t->removeAll();
    t->interpolate(
        turret, "offset", [turret](rk::Vec2 v) { turret->setOffset(v); }, rk::Vec2{}, back, 0.075,
        rk::Transition::Linear);
    t->interpolateCallback(this, 0.075, "tankEndRecoil", [this, back] { tankEndRecoil(back); });
    t->start();
}

void EnemyReplica::tankEndRecoil(rk::Vec2 thePos) {
    auto* t = childOf<rk::Tween>(*this, "Thrust_tween");
    if (!t || !shield_) return;
    rk::AnimatedSprite* turret = shield_;
    t->stopAll();
    t->removeAll();
    t->interpolate(
        turret, "offset", [turret](rk::Vec2 v) { turret->setOffset(v); }, thePos, rk::Vec2{}, 0.15,
        rk::Transition::Linear);
    t->start();
}

// Moves the shield sprite and its collision shape back together in 0.4 s, so the picture and what
// blocks stay aligned. With thrust (0, 20) and start (10, 5) the sprite goes from (0, 20) to (0,
// 0) and the shape from (10, 25) to (10, 5). Both tweens must already exist, as they are not built
// here.
void EnemyReplica::riottruckReturnShield(rk::Vec2 thrust, rk::Vec2 start) {
    auto* out = childOf<rk::Tween>(*this, "Thrust_tween");
    auto* outShape = childOf<rk::Tween>(*this, "Thrust_tween2");
    if (!out || !outShape || !shield_) return;
    out->stopAll();
    outShape->stopAll();
    // There is one shape per facing, named after the shield's current animation, so animation "5"
    // moves Shield_5.
    if (auto* shape = childOf<rk::Node2D>(*this, "Shield_" + shield_->animation())) {
        outShape->interpolatePosition(shape, thrust + start, start, 0.4, rk::Transition::Linear);
        outShape->start();
    }
    out->interpolatePosition(shield_, thrust, {0, 0}, 0.4, rk::Transition::Linear);
    out->start();
}

void EnemyReplica::_on_LaserFlash_animation_finished() {
    auto* flash = childOf<rk::AnimatedSprite>(*this, "LaserFlash");
    if (!flash) return;
    // The flash has two stages. The end of "1" starts "2" with a 0.2 s fade; the end of "2" hides
    // the flash and, for kind 35, the gun that showShot brought out.
    if (flash->animation() == "1") {
        flash->play("2");
        auto* fade = childOf<rk::Tween>(*this, "LaserFlashFade");
        if (!fade) fade = emplaceChild<rk::Tween>("LaserFlashFade");
        fade->removeAll();
        fade->interpolateAlpha(flash, 1, 0, 0.2);
        fade->start();
        return;
    }
    flash->hide();
    if (enemyType == 35 && shield_) shield_->hide();
}

}  // namespace game
