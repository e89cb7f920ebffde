// Window: set-up by kind, the hit stages, credit, shards, the loot spill and the flying screen's fade-out.
#include "game/world/breakables.h"

#include <array>
#include <cstdlib>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/timer.h"
#include "engine/core/tween.h"
#include "engine/physics/collision_shape_2d.h"
#include "engine/render/animated_sprite.h"
#include "game/enemies/player_reads.h"
#include "game/level/level_random.h"
#include "game/level/main_game.h"
#include "game/player/contact_reads.h"
#include "game/player/player.h"
#include "game/player/player_upkeep.h"
#include "game/story/level_story.h"
#include "game/world/prop_support.h"

namespace game {

namespace {

using Json = nlohmann::ordered_json;

// Sets up a level's breakable props and plays out what a hit does to them. ready() turns the kind
// string into a family once, and that family decides the collision shape, the draw order and the
// way the prop breaks. gotShot() then runs a fixed chain: the hit stage changes picture, shape or
// kind name, and after it come the host's record, the credit, the shards and the loot. The kind
// string doubles as state, since staged props write their stage into it, while the picture's name
// tells whether most kinds are broken.
bool contains(std::string_view s, std::string_view part) { return s.find(part) != std::string_view::npos; }

bool oneOf(std::string_view k, std::initializer_list<std::string_view> set) {
    for (std::string_view s : set) {
        if (k == s) return true;
    }
    return false;
}

// TVVAPOR<n> for n in the given set.
bool vapor(std::string_view k, std::initializer_list<int> numbers) {
    const auto n = numberAfter(k, "TVVAPOR");
    if (!n) return false;
    for (int v : numbers) {
        if (*n == v) return true;
    }
    return false;
}

// Shapes that any hit disables, and those that disableAll also clears.
constexpr std::array<std::string_view, 5> kHitShapes{"WR", "WL", "W3", "W2", "VOSTREL"};
// The wall entries are kind names as well as shape names, because windowShape() returns the kind
// itself for a wall.
constexpr std::array<std::string_view, 12> kAllShapes{"WALL1", "WALL2", "WALL3", "WALL4", "WR",      "WL",
                                                      "W3",    "gate",  "FENCE", "VOSTRELGATE", "W2", "VOSTREL"};

const rk::Color kWhite{1, 1, 1, 1};
// Red is far above 1, so the flash overdrives that channel while green and blue stay as they are.
const rk::Color kRed{10, 1, 1, 1};

}  // namespace

// Expects the kind after ready() has replaced the aliases; "QANON" itself would end as Store. The
// numbered screens split by number: "TVVAPOR9" is Upright, "TVVAPOR8" is Screen, and "TVVAPOR16",
// which is in neither list, falls through to Store.
WindowFamily windowFamily(std::string_view k) {
    if (oneOf(k, {"LB", "LO", "LP"})) return WindowFamily::LeftStore;
    if (oneOf(k, {"WALL1", "WALL2", "WALL3", "WALL4"})) return WindowFamily::Wall;
    if (oneOf(k, {"JAILDOORR", "JAILDOORL", "JAILDOORC"})) return WindowFamily::JailDoor;
    if (k == "FENCE") return WindowFamily::Fence;
    if (k == "GATE") return WindowFamily::Gate;
    if (k == "VOSTRELGATE") return WindowFamily::VostrelGate;
    if (k == "ICE") return WindowFamily::Ice;
    if (k == "CAPITOLDOOR") return WindowFamily::CapitolDoor;
    if (k == "WHITEHOUSE") return WindowFamily::WhiteHouse;
    if (k == "INSIDECAPITOLDOOR") return WindowFamily::InsideCapitolDoor;
    if (k == "VOSTREL") return WindowFamily::Vostrel;
    if (oneOf(k, {"ROME", "LASERTAG"}) || vapor(k, {3, 5, 9, 10})) return WindowFamily::Upright;
    if (vapor(k, {1, 2, 4, 6, 7, 8, 11, 12, 13, 14, 15}) ||
        oneOf(k, {"2A", "BTB", "LEVEL3", "PEPE", "Q", "REDPILL", "VIRUS", "CAPITOL", "PIRATE", "DYSTOPIA", "MARS",
                  "NFT", "ANTIVAX", "CONVOY", "WAR", "DARKVELK", "ELECTION"})) {
        return WindowFamily::Screen;
    }
    return WindowFamily::Store;
}

// For a wall the result is a view of the caller's own string, so it must not outlive that string
// or be kept across a change to it. The other results are literals.
std::string_view windowShape(std::string_view k) {
    switch (windowFamily(k)) {
        case WindowFamily::LeftStore: return "WL";
        case WindowFamily::Wall: return k;
        case WindowFamily::JailDoor: return k == "JAILDOORR" ? "WR" : k == "JAILDOORL" ? "WL" : "W3";
        case WindowFamily::Fence: return "FENCE";
        case WindowFamily::Gate: return "gate";
        case WindowFamily::VostrelGate: return "VOSTRELGATE";
        case WindowFamily::Ice: return "ICE";
        case WindowFamily::CapitolDoor: return "capitoldoor";
        case WindowFamily::WhiteHouse: return "whitehouse";
        case WindowFamily::InsideCapitolDoor: return "";
        case WindowFamily::Upright: return "VERTICAL";
        case WindowFamily::Screen: return "W3";
        case WindowFamily::Vostrel: return "VOSTREL";
        case WindowFamily::Store: break;
    }
    if (oneOf(k, {"RB", "RO", "RP"})) return "WR";
    if (oneOf(k, {"3B", "3O", "3P"})) return "W3";
    if (oneOf(k, {"2B", "2O", "2P"})) return "W2";
    // These three stores use a shape called "ROME", while the kind "ROME" itself is Upright and
    // gets "VERTICAL".
    if (oneOf(k, {"RED", "WHITE", "BLUE"})) return "ROME";
    return "";
}

// The sign is dropped first, so -2 and 2 both credit player 2. A hit without a source goes to
// player 2 for a friendly store and to player 1 otherwise; any remaining code credits nobody for a
// screen and player 2 for a store.
int creditedPlayer(WindowCredit credit, AttackerCode whoThrew) {
    const AttackerCode a = std::llabs(whoThrew);
    if (a == 1) return 1;
    if (a == 2) return 2;
    if (whoThrew == attacker::kNoSource) return credit == WindowCredit::FriendlyStore ? 2 : 1;
    return credit == WindowCredit::Screen ? 0 : 2;
}

// The children are made here: a child added while its parent enters the tree would enter twice.
Window::Window() : rk::StaticBody2D("Window") {
    picture_ = emplaceChild<rk::AnimatedSprite>("AnimatedSprite");
    picture_->setFrames("Graphics/windows");
    sticker_ = emplaceChild<rk::AnimatedSprite>("sticker");
    sticker_->setFrames("Graphics/windows/sticker");
    // Stays hidden unless ready() finds a friendly store, and gotShot() hides it again at the
    // first hit.
    sticker_->hide();
    tween_ = emplaceChild<rk::Tween>("Tween");
}

void Window::enterTree() {
    rk::StaticBody2D::enterTree();
    // Bound after the base class has entered the tree, and unbound in exitTree() before the base
    // class leaves it, so the two calls nest.
    links_.bind(*this);
}

void Window::exitTree() {
    links_.unbind();
    rk::StaticBody2D::exitTree();
}

rk::CollisionShape2D* Window::shape(std::string_view name) const {
    return findChildAs<rk::CollisionShape2D>(name);
}

// Shapes are made on first use. Switching off one that was never made does nothing, which lets
// disableAll() and gotShot() run through whole name lists on a prop that owns a single shape.
void Window::setShapeOn(std::string_view name, bool on) {
    // Kinds without a shape, such as INSIDECAPITOLDOOR, arrive here with an empty name.
    if (name.empty()) return;
    rk::CollisionShape2D* s = shape(name);
    if (!s) {
        if (!on) return;
        // The outlines: walls and gates are long and thin, windows and screens a shop front.
        const rk::Vec2 half = contains(name, "WALL") || name == "FENCE" || name == "gate" ? rk::Vec2{100, 12}
                              : name == "VERTICAL"                                         ? rk::Vec2{12, 40}
                                                                                           : rk::Vec2{60, 12};
        // The vector holds half sizes, so a wall of {100, 12} covers 200 by 24.
        s = emplaceChild<rk::CollisionShape2D>(name, rk::RectangleShape{half});
    }
    s->setDisabled(!on);
}

void Window::disableAll() {
    for (std::string_view s : kAllShapes) setShapeOn(s, false);
}

// Props that vanish keep their old picture name, so hidden_ has to be tested beside the "_broken"
// ending. A prop between stages counts as unbroken and still takes hits.
bool Window::broken() const { return hidden_ || contains(picture_->animation(), "_broken"); }

void Window::ready() {
    rk::RandomSource& rnd = levelRandom(*this);
    // Draw order, aliases and the kind's row.
    setZIndex(802);
    // The aliases must be replaced before the family is looked up, since windowFamily() knows only
    // the replacements. The new name also becomes the picture's name below.
    if (windowType == "VELK") windowType = "CAPITOL";
    if (windowType == "QANON") windowType = "Q";
    family_ = windowFamily(windowType);
    // Has to come before the LeftStore case renames the kind: "LB" enables "WL", but once it reads
    // "RB" the same lookup would give "WR".
    setShapeOn(windowShape(windowType), true);
    switch (family_) {
        case WindowFamily::LeftStore:
            // spillLoot() reads this flip later to throw the loot to the mirrored side.
            picture_->setFlipH(true);
            // "LB" becomes "RB", so the starting picture and the later "RB_broken" both come from
            // the right-hand set. family_ keeps LeftStore.
            windowType[0] = 'R';
            break;
        case WindowFamily::Wall:
            // Overwrites whatever health the creator set.
            windowHealth = kWallHits;
            setZIndex(798);
            break;
        case WindowFamily::Gate:
            picture_->setScale({1.05, 0.8});
            // With isWindow false, credit() counts hits on this prop as smashed screens instead of
            // looted stores.
            isWindow = false;
            break;
        case WindowFamily::VostrelGate:
            setZIndex(811);
            isWindow = false;
            break;
        case WindowFamily::CapitolDoor:
            isWindow = false;
            pulse(true);
            break;
        case WindowFamily::JailDoor:
        case WindowFamily::Fence:
        case WindowFamily::Ice:
        case WindowFamily::WhiteHouse:
        case WindowFamily::InsideCapitolDoor:
        case WindowFamily::Vostrel: isWindow = false; break;
        // These families keep the isWindow value their creator gave them, and credit() sorts their
        // hits by it.
        case WindowFamily::Upright:
        case WindowFamily::Screen:
        case WindowFamily::Store: break;
    }
    // Walls, doors and gates block walkers (collision layer 0, which every prop here shares with projectiles).
    setCollisionLayerBit(0, true);
    const bool screen =
        family_ == WindowFamily::Upright || family_ == WindowFamily::Screen || family_ == WindowFamily::Vostrel;
    // Vostrel is listed with the screens here but is left out of the playback speed below.
    if (screen && links_.level()) links_.level()->tvList.add(instanceId());

    // The starting picture.
    picture_->setAnimation(setAnimation.empty() ? windowType : setAnimation);
    picture_->play();
    if (screen && family_ != WindowFamily::Vostrel) {
        // Numbers 13 and 14 are absent from the list, so "TVVAPOR13" plays at 0.2 like the named
        // screens, while "TVVAPOR12" plays at 1.5.
        picture_->setSpeedScale(vapor(windowType, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 15}) ? 1.5 : 0.2);
    }
    // A creator can pass a picture that is already broken through setAnimation. The shape enabled
    // above is then cleared again, and broken() makes gotShot() ignore the prop.
    if (contains(picture_->animation(), "_broken")) {
        disableAll();
        rk::logLine("Disabling window...");
    }
    // A friendly store's sticker.
    if (friendly == "true") {
        // Braces evaluate from left to right, so x is drawn before y, then the angle, then the
        // picture. Changing this order changes the result for the same random sequence.
        sticker_->setPosition(
            {static_cast<double>(rk::roundDraw(rnd, -30, 30)), static_cast<double>(rk::roundDraw(rnd, -4, 10))});
        sticker_->setRotationDegrees(static_cast<double>(rk::roundDraw(rnd, -25, 25)));
        sticker_->setAnimation(rk::randChance(rnd, 0.5) ? "1" : "2");
        sticker_->show();
    }
}

// Brightens to double for one second, then a callback starts the opposite half, and so on without
// an end condition. The callback runs from the tween, so the calls do not pile up on the stack.
void Window::pulse(bool up) {
    tween_->interpolateModulate(picture_, up ? kWhite : rk::Color{2, 2, 2, 2}, up ? rk::Color{2, 2, 2, 2} : kWhite, 1.0);
    tween_->interpolateCallback(this, 1.0, up ? "pulseUp" : "pulseDown", [this, up] { pulse(!up); });
    tween_->start();
}

// Ends on plain white, so no later step has to restore the picture's colour.
void Window::redFlash() {
    tween_->interpolateModulate(picture_, kRed, kWhite, 0.2, rk::Transition::Expo, rk::Ease::Out);
    tween_->start();
}

void Window::gotShot(AttackerCode whoThrew) {
    // Keeps a broken prop from giving credit, shards or loot a second time.
    if (broken()) return;
    if (isFlyingScreen()) startFadeOut();
    sticker_->hide();
    // Must run before the record is written, because the record and the event carry the picture's
    // name as it stands after this hit.
    hitStage();
    links_.playSoundOnScreen("windowbreak", position());
    // The host keeps the late-join record current; a flying screen has none and sends nothing.
    if (links_.role() == NetRole::Host) {
        if (Json* r = findRecord(links_.level(), LateJoinList::totalWindows, static_cast<std::int64_t>(instanceId()))) {
            (*r)["b"] = picture_->animation();
            links_.appendEvent({{"a", "wb"}, {"i", instanceId()}, {"b", picture_->animation()}, {"w", whoThrew}});
        }
    }
    for (std::string_view s : kHitShapes) setShapeOn(s, false);
    links_.illegal(position());
    // Reached by each hit that gets past the broken() test, not just the last one, so the first
    // two hits on ICE come through here too.
    credit(whoThrew);
    if (MainGame* level = links_.level()) {
        const PreparedScene shard = level->library().get("shard");
        for (int i = 0; i < kShards; ++i) {
            std::unique_ptr<rk::Node> s = shard.instance();
            // If the scene gives no node once, the remaining rounds are skipped as well.
            if (!s) break;
            if (auto* n2 = dynamic_cast<rk::Node2D*>(s.get())) n2->setPosition(position());
            if (auto* setup = dynamic_cast<ShardSetup*>(s.get())) setup->setShardKind("shard");
            // Position and kind are set before this call, as the portal takes over ownership here.
            links_.addToPortal(std::move(s));
        }
    }
    if (!items.empty()) spillLoot();
}

void Window::hitStage() {
    // A copy, because hurt() rewrites windowType while the cases below still build names from the
    // old value.
    const std::string kind = windowType;
    const auto breakTo = [this](const std::string& picture) { picture_->setAnimation(picture); };
    const auto hurt = [this](int stage) {
        redFlash();
        const std::string base = windowType.substr(0, windowType.find("_HURT"));
        windowType = base + "_HURT" + std::to_string(stage);
    };
    // The stage is read back from the kind's name: "ICE" has no "_HURT" and gives 0, and
    // "ICE_HURT1" gives 1. The next hit on the latter writes "ICE_HURT2", and the one after that
    // breaks it. family_ is fixed in ready(), so the changed name does not alter the case taken.
    const int hits = [&] {
        const auto at = kind.find("_HURT");
        return at == std::string::npos ? 0 : static_cast<int>(numberAfter(kind.substr(at + 5), "").value_or(0));
    }();
    switch (family_) {
        case WindowFamily::Wall:
            // Starting from 12, eleven hits return here and the twelfth brings the count to 0 and
            // breaks the wall.
            if (--windowHealth > 0) return;
            breakTo(kind + "_broken");
            setShapeOn(kind, false);
            return;
        case WindowFamily::JailDoor:
            picture_->hide();
            // The door has no broken picture, so this flag is what makes broken() true.
            hidden_ = true;
            setShapeOn(windowShape(kind), false);
            return;
        case WindowFamily::Fence:
            breakTo("FENCE_broken");
            setShapeOn("FENCE", false);
            setCollisionLayerBit(0, false);
            return;
        case WindowFamily::Gate:
            breakTo("GATE_broken");
            setShapeOn("gate", false);
            return;
        case WindowFamily::VostrelGate:
            if (hits < 1) return hurt(1);
            breakTo("VOSTRELGATE_broken");
            setShapeOn("VOSTRELGATE", false);
            setCollisionLayerBit(0, false);
            return;
        case WindowFamily::Ice:
            if (hits < 2) return hurt(hits + 1);
            breakTo("ICE_broken");
            // The prisoners come out here, released by the local player.
            if (links_.role() != NetRole::Client) {
                // When player 1 is missing or is not a Player, the ice still breaks but no release
                // starts.
                if (auto* p1 = dynamic_cast<Player*>(links_.player(1))) startPrisonerRelease(*p1, position(), 0.5);
            }
            return;
        case WindowFamily::CapitolDoor:
            if (hits < 2) return hurt(hits + 1);
            setCollisionLayerBit(0, false);
            picture_->hide();
            hidden_ = true;
            setShapeOn("capitoldoor", false);
            return;
        case WindowFamily::WhiteHouse:
            // Here theDirection counts upward from 0: the first two hits return and the third
            // breaks the front.
            if (++theDirection < 3) return;
            breakTo("WHITEHOUSE_broken");
            // The flood into the building: at once, and again from the player's LevelTimer2.
            if (MainGame* level = links_.level(); level && level->whatLevel >= 4 && level->whatLevel <= 6) {
                LevelStory::of(*level).insideCongressDoor();
            }
            if (auto* p1 = dynamic_cast<Player*>(links_.player(1)); p1 && p1->LevelTimer2) p1->LevelTimer2->start(0.5);
            return;
        // Upright kinds share one broken picture, and the Screen kinds share another, whatever
        // their name.
        case WindowFamily::Upright: breakTo("VERT_broken"); return;
        case WindowFamily::Screen: breakTo("TV_broken"); return;
        case WindowFamily::LeftStore:
        case WindowFamily::InsideCapitolDoor:
        case WindowFamily::Vostrel:
        // For a left store the kind already reads as its right-hand twin, so "LB" ends as
        // "RB_broken".
        case WindowFamily::Store: breakTo(kind + "_broken"); return;
    }
}

void Window::credit(AttackerCode whoThrew) {
    if (family_ == WindowFamily::Wall) return;
    const bool friendlyStore = isWindow && friendly == "true";
    const WindowCredit what = !isWindow ? WindowCredit::Screen : friendlyStore ? WindowCredit::FriendlyStore
                                                                               : WindowCredit::Store;
    // The name used for the host's record. It must follow the same three-way split as the field
    // picked below, or the two tallies drift apart.
    const std::string_view counter = !isWindow ? "statsSmashedTVs"
                                     : friendlyStore ? "statsFriendlyStoresLooted"
                                                     : "statsStoresLooted";
    if (!isWindow) picture_->setSpeedScale(2);
    // One credit, on the machine whose player broke it.
    const int who = links_.twoPlayerMode() ? creditedPlayer(what, whoThrew) : links_.ownCode(whoThrew) ? 1 : 0;
    if (LevelPlayer* p = who == 0 ? nullptr : links_.player(who)) {
        int& n = what == WindowCredit::Screen        ? p->statsSmashedTVs
                 : what == WindowCredit::FriendlyStore ? p->statsFriendlyStoresLooted
                                                       : p->statsStoresLooted;
        ++n;
    }
    // The hint to spare small businesses shows once per settings file (the shell's first-time markers).
    if (friendlyStore && links_.level()) {
        std::string* markers = shellMarkers(*links_.level());
        // The marker goes into the list even if there is no player 1 to show the hint to, so it is
        // not tried again.
        if (markers && markers->find("blackownedbusiness") == std::string::npos) {
            if (LevelPlayer* p1 = links_.player(1)) {
                p1->chatBox("Loot only from the capitalist\nhoarders! Spare the small\nbusinesses of people of colour!");
            }
            *markers += ", blackownedbusiness";
        }
    }
    if (links_.role() == NetRole::Host) {
        if (WorldNetwork* net = links_.network()) {
            if (whoThrew == attacker::kHostPlayer) {
                net->creditRecord(attacker::kHostPeerId, counter);
            } else if (attacker::isClientPeerId(-whoThrew)) {
                net->creditRecord(-whoThrew, counter);
            }
        }
    }
}

// Splits the comma list into kinds, then throws out kSpill items, drawing a kind for each with
// repeats allowed. Blanks are removed even inside a name and empty entries are dropped: "a b, ,c"
// gives "ab" and "c".
void Window::spillLoot() {
    rk::RandomSource& rnd = levelRandom(*this);
    std::vector<std::string> kinds;
    std::string_view rest = items;
    while (!rest.empty()) {
        const auto comma = rest.find(',');
        std::string kind;
        for (char ch : rest.substr(0, comma)) {
            if (ch != ' ' && ch != '\t') kind += ch;
        }
        if (!kind.empty()) kinds.push_back(std::move(kind));
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
    MainGame* level = links_.level();
    // Leaves before any random draw, so a prop with nothing to spill does not advance the
    // sequence.
    if (kinds.empty() || !level || !links_.portal()) return;
    // An R anywhere in the kind selects the slanted throw, so "RED" takes 30 to 60 like "RB". A
    // mirrored store reflects that range about 90, giving 120 to 150.
    const double base = contains(windowType, "R")
                            ? (picture_->flipH() ? rk::randReal(rnd, 120, 150) : rk::randReal(rnd, 30, 60))
                            : rk::randReal(rnd, 75, 105);
    // The second and third angles use separate draws, so the fan is uneven: from a base of 90, one
    // lands between 95 and 114 and the other between 66 and 85.
    const std::array<double, kSpill> angles{base, base + static_cast<double>(rk::roundDraw(rnd, 5, 24)),
                                            base - static_cast<double>(rk::roundDraw(rnd, 5, 24))};
    const PreparedScene scene = level->library().get("Item");
    for (double angle : angles) {
        std::unique_ptr<rk::Node> item = scene.instance();
        auto* prop = dynamic_cast<LoadedProp*>(item.get());
        auto* node = dynamic_cast<rk::Node2D*>(item.get());
        if (!prop || !node) return;
        const std::string& kind =
            kinds[static_cast<std::size_t>(rk::randInt(rnd, 0, static_cast<std::int64_t>(kinds.size()) - 1))];
        prop->propFields().itemType = kind;
        prop->propFields().moveAngle = angle;
        node->setPosition(position());
        // The same number goes into the node's name and the event, so the item can be matched
        // across machines.
        const std::uint64_t id = item->instanceId();
        item->setName("Item_" + std::to_string(id));
        if (links_.role() == NetRole::Host) {
            // Clients get the position cut to whole numbers but the angle in full.
            links_.appendEvent({{"a", "ci"}, {"i", id}, {"t", kind}, {"x", static_cast<std::int64_t>(position().x)},
                                {"y", static_cast<std::int64_t>(position().y)}, {"d", angle}});
        }
        links_.portal()->addChildNodeDeferred(std::move(item));
    }
}

void Window::startFadeOut() {
    // One timer chain is enough; a second would count theDirection down twice as fast.
    if (fading_) return;
    fading_ = true;
    rk::after(*this, 0.1, this, [this] { fadeStep(); });
}

// From -100 the first step gives -101 and shows nothing. Steps two to ten, -102 to -110, toggle
// visibility, and the tenth also frees the screen, about one second after the hit.
void Window::fadeStep() {
    --theDirection;
    if (theDirection < -101) setVisible(!visible());
    if (theDirection < -109) {
        queueFree();
        return;
    }
    rk::after(*this, 0.1, this, [this] { fadeStep(); });
}

}  // namespace game
