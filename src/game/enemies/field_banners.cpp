// Banners and statues: holders bound from the level file and carried at the poles, the eight facings with their
// shapes, the rope-pulled statue's tilt and glow, statue rock showers, and the mutual-aid hand-over.
#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <string>

#include "engine/core/convert.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/timer.h"
#include "engine/core/tween.h"
#include "engine/physics/collision_shape_2d.h"
#include "engine/render/animated_sprite.h"
#include "engine/render/sprite.h"
#include "game/enemies/enemy.h"
#include "game/enemies/enemy_codes.h"
#include "game/enemies/enemy_links.h"
#include "game/level/main_game.h"

namespace game {
namespace {

bool contains(std::string_view s, std::string_view p) { return s.find(p) != std::string_view::npos; }

// The size check has to come first, because this form of std::equal reads as many characters from
// `b` as `a` holds. The casts keep negative char values out of std::tolower, where they would be
// undefined behaviour.
bool equalsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// `suffix` is joined to the banner type to name both the animation and the collision shape, so
// banner 6 facing "DR" uses "6DR". addFacingShapes and bannerFacing have to build that name the
// same way.
struct Facing {
    const char* suffix;
    rk::Vec2 six1, six2;      // banner 6's holder offsets
    rk::Vec2 other1, other2;  // every other banner's
};

// Tested in this order, bounds exclusive.
struct FacingTest {
    double low, high;
    bool outside;  // below `low` or above `high`
    Facing facing;
};

// Neighbouring ranges overlap by one degree, since exclusive bounds that merely touched would
// leave the shared angle without a facing. In the overlap the earlier row wins: 66.5 fits both
// "DR" and "DC" and gives "DR", while exactly 67 gives "DC".
constexpr FacingTest kFacings[] = {
    {-156, 156, true, {"LL", {-8, -20}, {8, 20}, {7, -20}, {8, 20}}},
    {22, 67, false, {"DR", {-25, 20}, {25, -20}, {-25, 20}, {15, -30}}},
    {-23, 23, false, {"RR", {-8, 20}, {8, -20}, {-8, 20}, {-7, -20}}},
    {66, 112, false, {"DC", {-35, 0}, {35, 0}, {-35, -7}, {35, -7}}},
    {111, 157, false, {"DL", {-25, -20}, {25, 20}, {-15, -30}, {25, 20}}},
    {-157, -112, false, {"UL", {25, -20}, {-25, 20}, {20, -15}, {-15, 30}}},
    {-113, -67, false, {"UC", {35, 0}, {-35, 0}, {35, 0}, {-35, 0}}},
    {-68, -22, false, {"UR", {25, 20}, {-25, -20}, {15, 30}, {-20, -15}}},
};

// Every angle from -180 to 180 finds a row. Null is left for a value such as NaN, and bannerFacing
// then keeps the old facing.
const Facing* facingFor(double deg) {
    for (const FacingTest& t : kFacings) {
        const bool hit = t.outside ? (deg < t.low || deg > t.high) : (deg > t.low && deg < t.high);
        if (hit) return &t.facing;
    }
    return nullptr;
}

// At most 18 digits pass, so the number fits a signed 64-bit integer. A sign is refused too, which
// makes "-1" no id.
bool readsAsId(std::string_view s) {
    return !s.empty() && s.size() < 19 && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A missing parent or shape is passed over silently, so callers may name shapes that a banner does
// not have.
void enableShape(rk::Node* parent, const std::string& name, bool on) {
    if (!parent) return;
    if (auto* s = dynamic_cast<rk::CollisionShape2D*>(parent->findChild(name))) s->setDisabledDeferred(!on);
}

}  // namespace

// Gives each facing a disabled circle under the name that bannerFacing later switches on. Types
// 50, 51, -60 and -61 keep one name for all directions, and types from 100 up do not turn, so
// neither group needs the set.
void Enemy::addFacingShapes() {
    const bool ownName = bannerType == 50 || bannerType == 51 || bannerType == -60 || bannerType == -61;
    if (bannerType >= 100 || ownName) return;
    const std::string kind = std::to_string(bannerType);
    for (const FacingTest& t : kFacings) {
        const Facing& f = t.facing;
        const std::string name = kind + f.suffix;
        if (findChild(name)) continue;
        auto* first = emplaceChild<rk::CollisionShape2D>(name, rk::CircleShape{12});
        first->setDisabled(true);
        if (bannerType != 6) continue;
        // The two-pole banner: a shape at each pole.
        first->setPosition(f.six1);
        // The trailing "2" is what bannerFacing looks for when it switches the second pole, as in
        // "6LL" and "6LL2".
        auto* second = emplaceChild<rk::CollisionShape2D>(name + "2", rk::CircleShape{12});
        second->setPosition(f.six2);
        second->setDisabled(true);
    }
}

// ---------------------------------------------------------------------------------------------------------
// The stage.

void Enemy::bannersAndStatues(double delta) {
    if (!enemy::isBanner(enemyType)) return;
    const std::string kind = std::to_string(bannerType);
    // No holders.
    if (equalsNoCase(bannerHolders, "NONE")) {
        // Clearing the list makes this branch run once and also keeps bindHolders from reading
        // "NONE" as a list of ids.
        bannerHolders.clear();
        if (sprite_) sprite_->setAnimation(kind);
        enableShape(this, kind + "COLLISION", true);
        // 44 is upright, because statueTilt draws the statue at 44 minus the tilt.
        if (bannerType == 102) attachedID = 44;
    }
    // The rope-pulled statue.
    if (bannerType == 102 && enemyHealth > 0) statueTilt(delta);
    // Holders, bound once.
    if (!bannerHolders.empty()) bindHolders();
    // Facing, shapes and the holders at the poles.
    if (sprite_ && contains(sprite_->animation(), "fall")) return;
    // Runs after the binding, so new holders reach their poles in the same call. It is not reached
    // during a "fall" animation, which a banner type below 100 would otherwise replace with its
    // facing.
    bannerFacing();
}

// The ropes held decide which way the tilt moves between 44, upright, and 0, fully leaning.
// Crossing 10 then switches the glow.
void Enemy::statueTilt(double delta) {
    if (!master_) return;
    int held = 0;
    for (std::int64_t h : master_->ropeHolder) held += h != -1;
    // With no rope held the pull is 1 and the statue rights itself. One rope gives 0 and holds it
    // still, and four give -3, so a `delta` of 0.5 takes 1.5 off the tilt.
    master_->orvantisHealth = 1 - held;
    // The tilt runs on fractions of a unit; `attachedID` carries its whole part for the readers.
    if (std::floor(tilt_) != static_cast<double>(attachedID)) tilt_ = static_cast<double>(attachedID);
    const double pull = master_->orvantisHealth;
    if (pull != 0) {
        if (sprite_) sprite_->setRotationDegrees(44 - tilt_);
        tilt_ = std::clamp(tilt_ + pull * delta, 0.0, 44.0);
        if (tilt_ != 0) {
            // Ropes count from 1 and slots from 0, so rope 1 is slot 0. Only free ropes, marked
            // -1, are refreshed here.
            for (int n = 1; n <= 4; ++n) {
                if (master_->ropeHolder[static_cast<std::size_t>(n - 1)] == -1) master_->doRopePoints(n);
            }
        }
    }
    // Written back on each call, so the floor check above finds a mismatch only when something
    // else has set `attachedID`. A tilt of 12.7 leaves 12 here and keeps its fraction, while a 44
    // set from outside replaces the tilt.
    attachedID = static_cast<std::int64_t>(std::floor(tilt_));
    LevelPlayer* p1 = playernode();
    if (!p1) return;
    // story(3) stays at 1 while the tilt is below 10, so the glow starts and the health is
    // refilled once per drop, not on each call.
    if (tilt_ < 10 && story(3) == 0) {
        setStory(3, 1);
        enemyHealth = 100;
        startGlow();
    }
    // story(4) is not lowered again when the statue recovers, so a second drop does not repeat the
    // message.
    if (tilt_ < 10 && story(4) == 0) {
        setStory(4, 1);
        p1->chatBox("Orvantis is about to\nfall over! Now\nhit him with bricks!");
    }
    if (tilt_ >= 10 && story(3) == 1) {
        endGlow();
        setStory(3, 0);
    }
}

// Resolves map ids from the level file to instance ids, which bannerFacing then uses to carry the
// holders. From "12, 15, 20" it takes 12 and 15 and ignores the rest.
void Enemy::bindHolders() {
    std::string list;
    for (char ch : bannerHolders) {
        if (ch != ' ') list += ch;
    }
    // Emptied before the registry is searched, so the binding is tried once and not on every
    // frame.
    bannerHolders.clear();
    // At most two poles; an id that does not read as a number matches nobody.
    std::array<std::int64_t, 2> ids{-100, -100};
    const std::size_t comma = list.find(',');
    const std::string first = list.substr(0, comma);
    // Without a second comma the length comes out huge, and substr cuts it at the end of the text.
    const std::string second = comma == std::string::npos ? std::string() : list.substr(comma + 1, list.find(',', comma + 1) - comma - 1);
    ids[0] = readsAsId(first) ? rk::toInt(first) : -100;
    ids[1] = readsAsId(second) ? rk::toInt(second) : -100;
    if (!master_) return;
    for (const RegistryEntry& e : master_->registry.entries()) {
        // Skipping negative map ids is also what keeps the -100 placeholder from matching an
        // entry.
        if (e.mapId < 0) continue;
        // Both poles are tested for each entry, so "5,5" binds one enemy twice. It ends up at the
        // second pole, which bannerFacing places last.
        for (int pole = 0; pole < 2; ++pole) {
            if (e.mapId != ids[static_cast<std::size_t>(pole)]) continue;
            Enemy* h = asEnemy(rk::instanceFromId(e.id));
            if (!h || h == this) continue;
            (pole == 0 ? bannerHolder1 : bannerHolder2) = static_cast<std::int64_t>(h->instanceId());
            // The exception is set on both bodies, because a holder is placed so close to the
            // banner that the two could collide.
            addCollisionExceptionWith(h);
            h->addCollisionExceptionWith(this);
            h->movementMode = -100;
            h->holdingBanner = 1;
            h->holdingBannerInstance = static_cast<std::int64_t>(instanceId());
            if (h->enemyType < 0) {
                h->enemyNPCActivated = false;
                h->showTriangle();
            }
        }
    }
}

void Enemy::bannerFacing() {
    // Copied before `direction` may be zeroed, so a banner that halts near its target still faces
    // the way it was heading.
    rk::Vec2 look = direction;
    const bool small = bannerType == -60 || bannerType == -61;
    const bool wide = bannerType == 50 || bannerType == 51;
    std::string chosen;
    rk::Vec2 off1, off2;
    if (bannerType < 100) {
        if (movementMode == 1 && target() && distanceToPlayer < 34000) direction = {};
        if (LevelPlayer* p1 = playernode(); p1 && p1->isHidden != 0) {
            direction = {};
            // Straight down is 90 degrees, so a banner with facings shows "DC" while player 1
            // hides.
            look = {0, 1};
        }
        // No heading counts as 0 degrees, which selects "RR".
        deg = look == rk::Vec2{} ? 0 : rk::angleDegrees(look);
        if (small || wide) {
            chosen = std::to_string(bannerType);
            // `off2` stays zero for these types, so a second holder would stand at the banner's
            // own position.
            off1 = small ? rk::Vec2{0, 40} : rk::Vec2{-99, 92};
        } else if (const Facing* f = facingFor(deg)) {
            chosen = std::to_string(bannerType) + f->suffix;
            const bool six = bannerType == 6;
            off1 = six ? f->six1 : f->other1;
            off2 = six ? f->six2 : f->other2;
        } else {
            chosen = animation_which_old;
        }
    } else {
        chosen = animation_which_old;
    }
    // Shapes are touched only when the name changes. The old facing goes off as the new one comes
    // on, which leaves a single facing enabled.
    if (chosen != animation_which_old && !chosen.empty()) {
        rk::Node* second = findChild("BannerCollision");
        if (!animation_which_old.empty()) {
            enableShape(this, animation_which_old, false);
            if (bannerType == 6) enableShape(this, animation_which_old + "2", false), enableShape(second, animation_which_old, false);
        }
        enableShape(this, chosen, true);
        if (bannerType == 6) enableShape(this, chosen + "2", true), enableShape(second, chosen, true);
        // Among the suffixes only "UL", "UC" and "UR" contain a "U"; the others, and names without
        // a suffix, get -4.
        bannerHolder1Z = contains(chosen, "U") ? 4 : -4;
        bannerHolder2Z = bannerHolder1Z;
    }
    animation_which = chosen;
    animation_which_old = chosen;
    if (bannerType < 100 && sprite_ && !chosen.empty()) sprite_->setAnimation(chosen);
    bannerOffsetX1 = off1.x, bannerOffsetY1 = off1.y, bannerOffsetX2 = off2.x, bannerOffsetY2 = off2.y;
    if (bannerType >= 100) return;
    for (int pole = 0; pole < 2; ++pole) {
        // Ids are resolved anew on each call, and a pole whose id yields no enemy is skipped.
        const std::int64_t id = pole == 0 ? bannerHolder1 : bannerHolder2;
        Enemy* h = id > 0 ? asEnemy(rk::instanceFromId(static_cast<std::uint64_t>(id))) : nullptr;
        if (h) h->setPosition(position() + (pole == 0 ? off1 : off2));
    }
}

// ---------------------------------------------------------------------------------------------------------
// The statue's pulse, its end sequence and the rock shower.

void Enemy::startGlow() {
    // A state machine that calls itself back: 0 and 1 brighten and dim in turn, 2 waits a second,
    // 3 plays the ending and 4 does nothing. The status moves on before the tween or wait starts,
    // so the callback enters the next case.
    if (!sprite_) return;
    if (!glowTween_) glowTween_ = emplaceChild<rk::Tween>("glow");
    auto pulse = [&](rk::Color from, rk::Color to) {
        Enemy* statue = master_ ? asEnemy(master_->orvantis.get()) : nullptr;
        const double tilt = statue ? static_cast<double>(statue->attachedID) : static_cast<double>(attachedID);
        // Returning without a new callback is what ends the pulse once the statue has risen.
        if (tilt > 10) {
            glowTween_->removeAll();
            return;
        }
        startColor = from, endColor = to, tweenTime = 0.4;
        // Clearing first stops an earlier callback from running beside the new one and doubling
        // the pulse.
        glowTween_->removeAll();
        glowTween_->interpolateModulate(sprite_, startColor, endColor, tweenTime, rk::Transition::Quad, rk::Ease::Out);
        glowTween_->interpolateCallback(this, tweenTime, "pulse", [this] { startGlow(); });
        glowTween_->start();
    };
    switch (glowStatus) {
        case 0:
            glowStatus = 1;
            pulse({1, 1, 1, 1}, {5, 5, 5, 1});
            break;
        case 1:
            glowStatus = 0;
            pulse({5, 5, 5, 1}, {1, 1, 1, 1});
            break;
        case 2:
            glowStatus = 3;
            glowTween_->removeAll();
            // The level's one-second wait before the statue's end.
            rk::after(*this, 1, this, [this] { startGlow(); });
            break;
        case 3: {
            // From 4 on, further calls fall to the default case, so this ending plays once.
            glowStatus = 4;
            glowTween_->removeAll();
            setStory(5, 1);
            if (master_) {
                for (std::int64_t& h : master_->ropeHolder) h = -1;
            }
            for (int i = 0; i < 40; ++i) {
                links().shard(*this, "rock", position() + rk::Vec2{rk::randReal(random(), 0, 50), 0});
            }
            if (master_) master_->completeLevel();
            links().feedAdd(*this, "video", "orvantis");
            break;
        }
        default: break;
    }
}

// Dropping the callback breaks the loop. `glowStatus` is kept, so a later startGlow picks up with
// the half that was due next.
void Enemy::endGlow() {
    if (glowTween_) glowTween_->removeAll();
}

void Enemy::statueDown() {
    for (int i = 0; i < 40; ++i) {
        links().shard(*this, "rock", position() + rk::Vec2{rk::randReal(random(), 0, 50), 0});
    }
}

// ---------------------------------------------------------------------------------------------------------
// The mutual-aid hand-over.

void Enemy::doMutualAid(int whichPlayer) {
    // Each call hands over one unit and books another call 0.2 seconds later until nothing is
    // held. With 2 soups and 1 cash, three calls deliver and the fourth clears `doingMutualAid`.
    if (!master_) return;
    if (onScreen(position())) playSound("get_item");
    EnemyLinks& links = this->links();
    LevelPlayer* p1 = playernode();
    if (!links.hasMarker(*this, "didmutualaid")) {
        if (p1) p1->chatBox("Mutual aid! What we take from\nthe stores goes back to the people.");
        links.addMarker(*this, "didmutualaid");
    }
    LevelPlayer* giver = p1;
    if (whichPlayer == -1) {
        // `bannerOffsetY1` doubles as the giver's number here. A call with a player number stores
        // it in a two-player game, and a call with -1 reads it back.
        if (std::abs(bannerOffsetY1) == 2 && master_->TwoPlayerMode != 0) giver = playernode2();
    } else if (master_->TwoPlayerMode != 0) {
        bannerOffsetY1 = whichPlayer;
        if (whichPlayer == 2) giver = playernode2();
    }
    if (!giver) return;
    LevelPlayer& g = *giver;
    struct Good {
        int LevelPlayer::*held;
        int LevelPlayer::*delivered;
        const char* picture;
    };
    static constexpr Good kGoods[] = {
        {&LevelPlayer::ammoSoups, &LevelPlayer::statsSoupsDelivered, "item - soup"},
        {&LevelPlayer::haveDiapers, &LevelPlayer::statsDiapers, "item - diapers"},
        {&LevelPlayer::haveFlatscreens, &LevelPlayer::statsFlatscreens, "item - flatscreen"},
        {&LevelPlayer::haveJewels, &LevelPlayer::statsJewels, "item - jewels"},
        {&LevelPlayer::haveShoes, &LevelPlayer::statsShoes, "item - shoes"},
        {&LevelPlayer::haveSmartphones, &LevelPlayer::statsSmartphones, "item - iphone"},
        {&LevelPlayer::haveHoverboards, &LevelPlayer::statsHoverboards, "item - hoverboard"},
        {&LevelPlayer::haveCash, &LevelPlayer::statsCash, "item - cash"},
    };
    // Summed before this unit is added, so it is the index of the new picture in stacks of ten.
    // With 23 delivered, the picture goes to column 2, row 3: 130 to the right, 30 up, at z -3.
    int n = 0;
    for (const Good& k : kGoods) n += g.*k.delivered;
    for (std::size_t i = 0; i < std::size(kGoods); ++i) {
        const Good& k = kGoods[i];
        if (g.*k.held <= 0) continue;
        --(g.*k.held);
        ++(g.*k.delivered);
        if (portal()) {
            auto picture = std::make_unique<rk::Sprite>();
            picture->setTexture(std::string("Graphics/Items/") + k.picture + ".png");
            picture->setPosition(position() + rk::Vec2{60.0 + 35.0 * (n / 10), -10.0 * (n % 10)});
            picture->setZIndex(-(n % 10));
            portal()->addChildDeferred(std::move(picture));
        }
        // Soups are also ammunition, so their count has to be updated as they leave, and the HUD
        // once the last is gone.
        if (i == 0) {
            g.updateAmmo();
            if (g.ammoSoups == 0) master_->updateHUD();
        }
        doingMutualAid = 1;
        rk::after(*this, 0.2, this, [this] { doMutualAid(); });
        if (std::unique_ptr<rk::Node> hearts = master_->library().get("Hearts").instance()) addChildNode(std::move(hearts));
        return;
    }
    doingMutualAid = 0;
}

}  // namespace game
