// A late joiner's props from the join snapshot: each kind built under the host's id with the state its record
// carries (a window's look, an item's kind, a flag's team and carrier, a door's destination, a car's riders, a
// thrown object's flight, a banner's state, a tree's sitter, and the remains of a burnt tree).
#include <array>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/io/json.h"
#include "engine/render/animated_sprite.h"
#include "engine/render/sprite.h"
#include "game/level/level_random.h"
#include "game/level/main_game.h"
#include "game/loader/loaded_objects.h"
#include "game/net/net_read.h"
#include "game/net/network.h"
#include "game/net/remote_objects.h"
#include "game/player/player.h"
#include "game/world/boss_throwables.h"
#include "game/world/breakables.h"
#include "game/world/hostile_flag.h"
#include "game/world/item.h"
#include "game/world/shell.h"
#include "game/world/team_flag.h"
#include "game/world/tree.h"
#include "game/world/vehicle_prop.h"

namespace game {

namespace {


// Reads a coordinate or offset of the record. A value that is missing, or that wholeIn rejects for
// the range of plus or minus 1000000, counts as 0, so a damaged record still gives a finite
// position.
double whole(const NetJson& rec, std::string_view key) {
    return static_cast<double>(netread::wholeIn(rec, key, -1000000, 1000000).value_or(0));
}

constexpr int kTreeKinds = 60;   // tree pictures and flowers
constexpr int kSitterPictures = 17;

// The stump and three ash patches a burnt tree leaves.
void addRemains(rk::Node2D& port, rk::Vec2 at) {
    // The order of the draws is fixed: the stump's picture, then for each ash patch its picture,
    // its scale, its x and its y. Braced initialisers evaluate from left to right, so x comes
    // before y. Moving a draw changes what the draws after it produce from the same source.
    rk::RandomSource& rnd = levelRandom(port);
    auto stump = std::make_unique<rk::Sprite>();
    stump->setName("Stump_" + std::to_string(stump->instanceId()));
    // The picture files count from 1, so a draw of 0 picks stump1.png.
    stump->setTexture("Graphics/trees/stump" + std::to_string(rk::roundDraw(rnd, 0, 3) + 1) + ".png");
    stump->setPosition(at);
    stump->setZIndex(-750);
    port.addChild(std::move(stump));
    for (int k = 0; k < 3; ++k) {
        auto ash = std::make_unique<rk::Sprite>();
        ash->setName("Ash_" + std::to_string(ash->instanceId()));
        ash->setTexture("Graphics/trees/ash" + std::to_string(rk::roundDraw(rnd, 0, 4) + 1) + ".png");
        // One draw serves both axes, so a patch changes size without being stretched.
        const double s = rk::randReal(rnd, 0.6, 1.4);
        ash->setScale({s, s});
        ash->setPosition(at + rk::Vec2{rk::randReal(rnd, -50, 50), rk::randReal(rnd, -30, 30)});
        ash->setZIndex(-750);
        port.addChild(std::move(ash));
    }
}

}  // namespace

// Builds one prop in three stages: the checks, the fields set on the detached node, then the steps
// on the node once it hangs in the portal. `kind` indexes both tables below, and a record that
// fails a check is skipped.
void Network::buildSnapshotProp(int kind, std::int64_t id, const NetJson& rec) {
    // Kinds 0 and 9 have no prefix and are refused below. Kind 10 is built from its own scene but
    // named "Item_" plus the id, which is the name the item-taken event looks up. Both tables must
    // stay the same length and in the same order.
    static constexpr std::array<std::string_view, 12> prefix{
        "", "Window_", "Item_", "Trophy_", "Flag_", "Door_", "Car_", "Tag_", "Senate_", "", "Item_", "Tree_"};
    static constexpr std::array<std::string_view, 12> scene{
        "", "Window", "Item", "Trophy", "Flag", "Door", "Car", "Tag", "Senate", "", "BannerDrop", "tree"};
    MainGame* g = level();
    rk::Node2D* port = portal();
    const auto k = static_cast<std::size_t>(kind);
    // A negative kind becomes a huge value in the cast to size_t, so the upper bound rejects it
    // too.
    if (!g || !port || k >= prefix.size() || prefix[k].empty()) return;
    const rk::Vec2 at{whole(rec, "x"), whole(rec, "y")};
    // A tree whose "d" is -1 has burnt down: only its remains are placed and no "Tree_" node is
    // made. This has to come before the lookup by name, since the remains do not carry the id.
    if (k == 11 && netread::whole(rec, "d") == -1) return addRemains(*port, at);
    const std::string name = std::string(prefix[k]) + std::to_string(id);
    // The name holds the id, so a prop that is already in the portal is kept and not built twice.
    if (port->findChild(name)) return;

    // Drivable wrecks are shells that become their vehicle's item at the end of the frame.
    const std::string itemKind = k == 2 ? netread::shortText(rec, "t") : std::string();
    if (itemKind == "tank" || itemKind == "riottruck") {
        std::unique_ptr<Shell> s = g->library().has("Shell") ? g->library().get("Shell").instanceAs<Shell>() : nullptr;
        if (!s) {
            rk::logError("The scene library has no wreck scene Shell");
            return;
        }
        s->setPosition(at);
        // The shell keeps the host's id in a field, as it does not get the "Item_" name here.
        s->newID = id;
        // A lambda that captures a unique_ptr cannot be copied, so a shared holder carries it. If
        // the deferred call is never run, dropping the holder still frees the shell.
        auto pending = std::make_shared<std::unique_ptr<Shell>>(std::move(s));
        const bool tank = itemKind == "tank";
        callDeferred([this, pending, tank] {
            // The portal is asked for again, because the one seen above may be gone when the
            // deferred call runs.
            rk::Node2D* p = portal();
            if (!p || !*pending) return;
            Shell* added = p->addChild(std::move(*pending));
            // The frames are fixed here and not taken from the record.
            if (added && tank) added->becomeTankItem("5", "6");
            if (added && !tank) added->becomeRiotTruckItem("7");
        });
        return;
    }

    if (!g->library().has(scene[k])) {
        rk::logError("The scene library has no prop scene " + std::string(scene[k]));
        return;
    }
    std::unique_ptr<rk::Node> node = g->library().get(scene[k]).instance();
    // `node` keeps the ownership and `body` only looks into it. Returning early therefore destroys
    // the instance.
    auto* body = dynamic_cast<rk::Node2D*>(node.get());
    if (!body) return;
    body->setName(name);
    body->setPosition(at);
    PropFields* f = nullptr;
    if (auto* prop = dynamic_cast<LoadedProp*>(body)) f = &prop->propFields();
    Player* me = localPlayer();

    // These fields are set before the node joins the portal, so they are already in place when it
    // enters the tree.
    switch (k) {
        case 1:
            if (f) {
                f->windowType = netread::shortText(rec, "t");
                f->friendly = netread::shortText(rec, "g");
            }
            if (f && f->windowType == "VOSTRELGATE") g->vostrelTowerGate = static_cast<std::int64_t>(body->instanceId());
            break;
        case 2:
            if (f) f->itemType = itemKind;
            break;
        case 3:
            if (auto* flag = dynamic_cast<Trophy*>(body)) {
                // Teams run from 1 to 4; 0 stands for a record without a usable team.
                flag->team = static_cast<int>(netread::wholeIn(rec, "i", 1, 4).value_or(0));
                flag->originalLocation = {whole(rec, "e"), whole(rec, "r")};
                // Without a valid carrier id the field keeps the value it was built with.
                if (const auto c = netread::id(rec, "c")) flag->carriedBy = *c;
            }
            break;
        case 4:
            if (f) f->flagType = netread::shortText(rec, "t");
            break;
        case 5:
            if (auto* door = dynamic_cast<Door*>(body)) {
                door->destination = {whole(rec, "a"), whole(rec, "b")};
                door->destinationsize = static_cast<int>(netread::wholeIn(rec, "c", 0, 10000).value_or(60));
                // Type 1 is the one that stationNear accepts as a radio station; a bad value falls
                // back to 0.
                door->doorType = static_cast<int>(netread::wholeIn(rec, "t", 0, 1).value_or(0));
            }
            break;
        case 6:
            if (f) {
                f->carType = static_cast<int>(netread::wholeIn(rec, "t", -100, 100).value_or(0));
                f->flip_h = netread::shortText(rec, "f");
                f->isVostrel = netread::shortText(rec, "e");
                f->isMover = netread::shortText(rec, "m");
            }
            break;
        case 7:
            if (f) f->tagType = netread::shortText(rec, "t");
            break;
        case 8:
            if (auto* thrown = dynamic_cast<Senate*>(body)) {
                thrown->which = netread::shortText(rec, "t");
                // The value is held both by the object and by its prop fields, and the two must
                // agree.
                thrown->propFields().which = thrown->which;
                if (rec.contains("v")) thrown->direction = {whole(rec, "v"), whole(rec, "b")};
                if (const auto s = netread::wholeIn(rec, "s", 0, 3)) thrown->status = static_cast<int>(*s);
            }
            break;
        case 10:
            if (f) {
                f->itemType = netread::shortText(rec, "t");
                if (const auto s = netread::wholeIn(rec, "s", 0, 1)) f->startUnfurled = static_cast<int>(*s);
            }
            break;
        case 11:
            if (f) f->treeType = static_cast<int>(netread::wholeIn(rec, "t", 0, kTreeKinds).value_or(0));
            // The test is on presence, not on the value: 0 is a real sitter and shows
            // treesit1.png, 16 shows treesit17.png, and a missing "s" leaves the tree empty.
            if (const auto s = netread::wholeIn(rec, "s", 0, kSitterPictures - 1)) {
                auto* seat = body->emplaceChild<rk::Node2D>("sitObj");
                seat->setZIndex(8);
                auto* pic = seat->emplaceChild<rk::Sprite>("sitter");
                pic->setTexture("Graphics/trees/treesit" + std::to_string(*s + 1) + ".png");
                pic->setPosition({0, -100});
                // A plain pointer: the tree owns the seat as its child.
                if (f) f->sitObj = seat;
            }
            break;
        default:
            break;
    }

    // Ownership passes to the portal, so `node` is empty from here on and the second switch works
    // on `added`.
    rk::Node* added = port->addChildNode(std::move(node));
    if (!added) return;
    switch (k) {
        case 1:
            // A window in its hit state shows the look the host recorded.
            if (auto* w = dynamic_cast<Window*>(added); w && rec.contains("b")) {
                const std::string look = netread::shortText(rec, "b");
                w->setAnimation = look;
                if (w->picture()) w->picture()->setAnimation(look);
            }
            break;
        case 3:
            // The local player passes through the trophy of its own team, while other teams'
            // trophies keep colliding with it.
            if (auto* flag = dynamic_cast<Trophy*>(added); flag && me && flag->team == me->team) {
                me->addCollisionExceptionWith(flag);
            }
            break;
        case 6:
            if (auto* car = dynamic_cast<Car*>(added)) seatRiders(*car, rec);
            break;
        case 8:
            // Registered by instance id, not by pointer.
            g->objSenate.add(added->instanceId());
            break;
        default:
            break;
    }
}

// Seats at most two riders from a comma-separated text of ids. With "12,34" the first round cuts
// at 2 and reads 12, the second starts at 3, cuts at the end, 5, and reads 34.
void Network::seatRiders(Car& car, const NetJson& rec) {
    rk::Node2D* port = portal();
    auto it = rec.find("r");
    if (!port || it == rec.end() || !it->is_string()) return;
    const std::string& list = it->get_ref<const std::string&>();
    std::size_t from = 0;
    for (int k = 0; k < 2 && from <= list.size(); ++k) {
        // Without a further comma find returns npos, and the minimum turns that into the end of
        // the text.
        const std::size_t comma = std::min(list.find(',', from), list.size());
        // The piece is wrapped in a one-key record so that it passes the same id check as any
        // received field.
        const auto rider = netread::id(NetJson{{"v", list.substr(from, comma - from)}}, "v");
        // Advanced before the check below, so a bad first id does not cost the second rider its
        // seat. After the last piece it lies past the end, which stops the loop.
        from = comma + 1;
        if (!rider) continue;
        // Replicas are named by their bare id. A rider whose replica is not in the portal yet is
        // skipped, so replicas have to be built before the cars that carry them.
        if (auto* r = dynamic_cast<RemoteReplica*>(port->findChild(std::to_string(*rider)))) {
            car.addCollisionExceptionWith(r);
            // Car and rider refer to each other by instance id, so neither keeps a pointer to the
            // other.
            r->isRiding = car.instanceId();
            car.riders.push_back(r->instanceId());
        }
    }
}

}  // namespace game
