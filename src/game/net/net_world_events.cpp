// Client events of world objects: new pickups, cars and banner drops, car hits and departures, breaking windows,
// thrown objects and pillars, flying TVs, finished graffiti, trees, hostile flags and unfurled banners. Props are named by kind prefix and the host's id.
#include <cctype>
#include <cmath>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/tween.h"
#include "engine/io/json.h"
#include "engine/physics/collision_shape_2d.h"
#include "engine/render/animated_sprite.h"
#include "game/enemies/enemy_links.h"
#include "game/level/main_game.h"
#include "game/net/net_read.h"
#include "game/net/network.h"
#include "game/net/remote_objects.h"
#include "game/player/player.h"
#include "game/world/boss_throwables.h"
#include "game/world/breakables.h"
#include "game/world/graffiti.h"
#include "game/world/hostile_flag.h"
#include "game/world/item.h"
#include "game/world/tree.h"
#include "game/world/vehicle_prop.h"

namespace game {

namespace {


// Falls back to a bare T when the library has no such scene or the scene yields no T, so callers
// get a usable object without testing for null.
template <class T>
std::unique_ptr<T> prepared(MainGame& g, std::string_view scene) {
    std::unique_ptr<T> p = g.library().has(scene) ? g.library().get(scene).instanceAs<T>() : nullptr;
    return p ? std::move(p) : std::make_unique<T>();
}

// The two halls of level 6 where falling pillars are seen.
bool insidePillarHall(rk::Vec2 p) {
    // The bounds are strict, so a point on an edge is outside. (600, 5000) lies in the first hall;
    // (2000, 5000) lies in neither, as the first ends at x 1664 and the second begins at y 6816.
    return (p.x > 512 && p.x < 1664 && p.y > 4680 && p.y < 5904) ||
           (p.x > 2392 && p.x < 5616 && p.y > 6816 && p.y < 10096);
}

// Seconds a flying TV takes to reach its target; its removal is set for the same moment.
constexpr double kFlyingScreenTime = 30;

}  // namespace

// True means the code belongs here, even when the event was dropped for a missing value, a taken
// name or an absent prop. False is left for other codes and for the time without a portal or
// level.
bool Network::applyWorldEvent(std::string_view code, const NetJson& e) {
    rk::Node2D* port = portal();
    MainGame* g = level();
    if (!port || !g) return false;
    const auto id = netread::id(e, "i");
    // Gives null without an id, so branches that just look a prop up need no id check; those that
    // build one test the id before making its name.
    const auto named = [&](std::string_view prefix) -> rk::Node* {
        return id ? port->findChild(std::string(prefix) + std::to_string(*id)) : nullptr;
    };

    if (code == "ci") {
        const auto x = netread::real(e, "x"), y = netread::real(e, "y");
        // A repeated "ci" finds the name taken and leaves the first pickup as it is.
        if (!id || !x || !y || named("Item_")) return true;
        std::unique_ptr<Item> item = prepared<Item>(*g, "Item");
        item->setName("Item_" + std::to_string(*id));
        item->setPosition({*x, *y});
        item->itemType = netread::shortText(e, "t");
        if (const auto d = netread::real(e, "d")) {
            item->startDisabled = true;
            item->moveAngle = *d;  // the pickup's toss angle is kept in degrees
        }
        Player* me = localPlayer();
        // Judged by this machine's own player, so the same coin can behave differently for two
        // clients whose stories differ.
        if (item->itemType == "vostrelcoin" && g->whatLevel == 6 && me && me->storyCompleted[21].value != 0) {
            item->howLong = 0.6;
            item->theFactor = 2;
        }
        // The pickup is filled in before this call because the move hands it to the portal and
        // leaves `item` empty.
        port->addChild(std::move(item));
        return true;
    }
    if (code == "ca" || code == "cc") {
        const auto x = netread::real(e, "x"), y = netread::real(e, "y");
        const auto t = netread::wholeIn(e, "t", -100, 100);
        if (!id || !x || !y || !t || named("Car_")) return true;
        std::unique_ptr<Car> car = prepared<Car>(*g, "Car");
        car->setName("Car_" + std::to_string(*id));
        car->setPosition({*x, *y});
        car->carType = static_cast<int>(*t);
        car->isVostrel = netread::shortText(e, "e");
        car->flip_h = netread::shortText(e, "f");
        car->isMover = netread::shortText(e, "m");
        Car* added = port->addChild(std::move(car));
        // Riders are seated through the pointer addChild returns, since `car` has been moved from.
        if (added) seatRiders(*added, e);
        return true;
    }
    if (code == "hc") {
        // Casting null gives null, so a hit on a car that is already gone does nothing.
        if (auto* car = dynamic_cast<Car*>(named("Car_"))) {
            const std::string kind = netread::shortText(e, "b");
            if (!kind.empty()) car->gotShot(kind, false);
        }
        return true;
    }
    if (code == "cx") {
        if (rk::Node* car = named("Car_")) car->queueFree();
        return true;
    }
    if (code == "wb") {
        auto* w = dynamic_cast<Window*>(named("Window_"));
        if (!w) return true;
        const std::string b = netread::shortText(e, "b");
        w->setAnimation = b;
        if (w->picture()) w->picture()->setAnimation(b);
        const auto off = [&](std::string_view shape) {
            if (rk::CollisionShape2D* s = w->shape(shape)) s->setDisabledDeferred(true);
        };
        if (b == "GATE_broken") off("gate");
        if (b == "CAPITOLDOOR") off("capitoldoor");
        if (b == "VOSTRELGATE_broken") off("VOSTRELGATE");
        // "GATE_broken" passes both its own test above and this one, while "CAPITOLDOOR" lacks the
        // suffix and loses just its one shape.
        if (b.find("_broken") != std::string::npos) w->disableAll();
        playSoundOnScreen("windowbreak", w->position());
        // The shards go with the window's parent; every "wb" of a window repeats them.
        if (rk::Node* parent = w->parent()) {
            const PreparedScene shard = g->library().get("shard");
            for (int k = 0; k < Window::kShards; ++k) {
                std::unique_ptr<rk::Node> s = shard.instance();
                if (!s) break;
                // A shard becomes a sibling of the window, so the window's local position fits it
                // without conversion.
                if (auto* n2 = dynamic_cast<rk::Node2D*>(s.get())) n2->setPosition(w->position());
                // A cast across to a separate interface: it succeeds when the shard's root also
                // implements ShardSetup, otherwise the shard keeps its defaults.
                if (auto* setup = dynamic_cast<ShardSetup*>(s.get())) setup->setShardKind("shard");
                parent->addChildNode(std::move(s));
            }
        }
        return true;
    }
    if (code == "cs") {
        const auto x = netread::real(e, "x"), y = netread::real(e, "y");
        if (!id || !x || !y || named("Senate_")) return true;
        const std::string which = netread::shortText(e, "t");
        // Six letters decide, whatever their case: "Pillar2" becomes "PILLAR" and matches, while a
        // shorter text is taken whole and cannot. The unsigned char cast below is needed because
        // toupper is undefined for negative values.
        std::string upper = which.substr(0, 6);
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        const bool pillar = upper == "PILLAR";
        Player* me = localPlayer();
        // On level 6 a pillar is dropped when the local player is absent or outside both halls.
        // Returning here also leaves the story steps below untouched, and the pillar is not kept
        // for later.
        if (pillar && g->whatLevel == 6 && !(me && insidePillarHall(me->position()))) return true;
        std::unique_ptr<Senate> obj = prepared<Senate>(*g, "Senate");
        const std::string name = "Senate_" + std::to_string(*id);
        // The base method is named in full because Senate has a text member called setName,
        // assigned below, that hides it.
        obj->rk::Node::setName(name);
        obj->setPosition({std::trunc(*x), std::trunc(*y)});
        if (const auto st = netread::wholeIn(e, "s", 0, 3)) obj->status = static_cast<int>(*st);
        // Without "v" the direction keeps its default even if "b" is present; with "v" alone the
        // second component is 0.
        if (const auto v = netread::real(e, "v")) obj->direction = {*v, netread::realOr(e, "b", 0)};
        obj->which = which;
        obj->setName = name;
        // The first pillar shown moves the local story on; setting step 14 to 1 keeps later
        // pillars from opening the door again.
        if (pillar && me && me->storyCompleted[14].value == 0) {
            me->storyCompleted[14].setValue(1);
            me->storyCompleted[15].setValue(2);
            g->enemyLinks().insideCongressDoor(*me);
        }
        if (Senate* added = port->addChild(std::move(obj))) g->objSenate.add(added->instanceId());
        return true;
    }
    if (code == "qt") {
        const auto x = netread::real(e, "x"), y = netread::real(e, "y");
        const auto v = netread::real(e, "v"), b = netread::real(e, "b");
        // The TV takes a "Window_" name, so a later "wb" with the same id finds and breaks it.
        if (!id || !x || !y || !v || !b || named("Window_")) return true;
        std::unique_ptr<Window> tv = prepared<Window>(*g, "Window");
        tv->setName("Window_" + std::to_string(*id));
        tv->setPosition({*x, *y});
        tv->windowType = netread::shortText(e, "t");
        tv->items.clear();
        tv->friendly = "false";
        tv->theDirection = -100;
        Window* added = port->addChild(std::move(tv));
        if (!added) return true;
        // The tween is a child of the TV it moves, which is why its callback can hold a plain
        // pointer to it. A flight of 3000 px averages 100 px a second.
        auto* fly = added->addChild(std::make_unique<rk::Tween>("FlyTween"));
        fly->interpolatePosition(added, {*x, *y}, {*v, *b}, kFlyingScreenTime);
        fly->interpolateCallback(added, kFlyingScreenTime, "queue_free", [added] { added->queueFree(); });
        fly->start();
        return true;
    }
    if (code == "ta") {
        auto* tag = dynamic_cast<Tag*>(named("Tag_"));
        // A tag already complete is skipped, so a repeated "ta" changes nothing.
        if (tag && tag->totalSpray < Tag::kSprays) {
            tag->totalSpray = Tag::kSprays;
            if (tag->picture()) tag->picture()->show();
        }
        return true;
    }
    if (code == "tra") {
        auto* tree = dynamic_cast<Tree*>(named("Tree_"));
        if (!tree) return true;
        const auto w = netread::whole(e, "w");
        if (w == 1) tree->explode();
        if (w == 2) {
            // A missing "f" counts as 1 and so does 0; just a negative value gives -1.
            tree->attackedFrom = netread::whole(e, "f").value_or(1) < 0 ? -1 : 1;
            tree->cutDown(1);
        }
        return true;
    }
    if (code == "pf") {
        auto* flag = dynamic_cast<Flag*>(named("Flag_"));
        if (!flag) return true;
        // The presence of "b" decides, not its value: with it the flag burns, without it the flag
        // is removed.
        if (e.contains("b")) {
            flag->startFire();
        } else {
            flag->queueFree();
        }
        return true;
    }
    if (code == "bf") {
        // Banner drops share the "Item_" names with pickups, so the cast is what tells them apart.
        auto* drop = dynamic_cast<BannerDrop*>(named("Item_"));
        if (!drop) return true;
        // The event reaches other clients too; the machine whose id is in "w" pays for the banner
        // from its own player's stock.
        if (netread::whole(e, "w") == myNetworkID) {
            if (Player* me = localPlayer()) {
                me->ammoBanners -= 1;
                g->updateHUD();
            }
        }
        // A drop that was created unfurled is not unfurled twice, though the sound still plays.
        if (!drop->unfurled()) drop->unfurl();
        playSoundOnScreen("partybox", drop->position());
        return true;
    }
    if (code == "bd") {
        const auto x = netread::real(e, "x"), y = netread::real(e, "y");
        // Because the prefix is shared, a pickup with the same id also blocks the new drop.
        if (!id || !x || !y || named("Item_")) return true;
        std::unique_ptr<BannerDrop> drop = prepared<BannerDrop>(*g, "BannerDrop");
        drop->setName("Item_" + std::to_string(*id));
        drop->setPosition({std::trunc(*x), std::trunc(*y)});
        drop->itemType = netread::shortText(e, "t");
        if (const auto s = netread::wholeIn(e, "s", 0, 1)) drop->startUnfurled = static_cast<int>(*s);
        port->addChild(std::move(drop));
        return true;
    }
    return false;
}

}  // namespace game
