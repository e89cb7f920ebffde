// Item pickup: the table of kinds, the local and the client's pickup, and spilled items.
#include "game/player/item_pickup.h"

#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/timer.h"
#include "engine/core/tween.h"
#include "game/level/level_random.h"
#include "game/loader/loaded_objects.h"
#include "game/player/contact_reads.h"
#include "game/player/mask_stealth.h"
#include "game/player/party_box.h"
#include "game/player/player.h"
#include "game/player/tea_aura.h"

namespace game {
namespace {

using Json = nlohmann::ordered_json;

// What an effect knows besides the player: the kind's own suffix (a vehicle's direction), the role and the
// host's vehicle frames for a client.
struct Pick {
    // The views are not owned: `suffix` points into the text of `kind`, and both must stay alive
    // until the effect returns. The vehicle frames carry defaults, so the local pickup leaves them
    // out.
    std::string_view kind;
    std::string_view suffix;
    bool client = false;
    std::string_view tt = "5", ta = "7";
};

using Effect = void (*)(Player&, const Pick&);

// One kind of item. Rows are tried in table order and the first match wins. An empty `name` means
// the pickup adds no "You found" line to the feed. `apply` is a plain function pointer, so a row's
// lambda cannot capture; what an effect needs must come through the player or `Pick`.
struct Row {
    std::string_view kind;
    bool prefix;  // vehicles: the kind is followed by a direction
    std::string_view name;
    Effect apply;
};

void hud(Player& p) { p.level().updateHUD(); }
void hudAmmo(Player& p) {
    p.level().updateHUD();
    p.updateAmmo();
}

// Boards the vehicle first and then compares `isCart` with the code, so a boarding that did not
// take effect shows no exit button. Offline and on the host the function ends at that test as
// well, which leaves the button and the weapon change to the client.
void vehicle(Player& p, const Pick& pick, int code) {
    p.boardVehicle(code, pick.suffix);
    if (p.isCart != code || !pick.client) return;
    // A client's exit button is always the shared one; the golf cart's icon is drawn smaller.
    static constexpr std::string_view kIcons[] = {"", "cart", "bike", "zeppelin"};
    // The cybersuck is tested before the table is read, because `kIcons` has entries for indexes 0
    // to 3 only. A new vehicle code beyond 3 needs its own case here or a longer table.
    const std::string_view icon = code == kCybersuck ? "cybersuck" : kIcons[code];
    p.level().showExitVehicleButton(p.whichPlayer, icon, code == kGolfCart ? 0.7 : 1, false);
    if (code == kCybersuck) p.weaponEquipped = 20;
}

// A host's own player in a tank or riot truck: its record says so for the joiners' snapshot.
void ownVehicleRecord(Player& p, int code) {
    if (p.connectionType == kHost && p.whichPlayer == 1) p.network().setHostRecordVehicle(code);
}

void heal(Player& p, double n) { p.updateHealth(n); }

// Tints the level picture green and heals 35. The green channel jumps to 1.3 and falls linearly to
// 1 over 30 s, while red, blue and alpha keep their current values. Without a picture only the
// healing happens.
void cbdSoda(Player& p) {
    if (rk::CanvasItem* picture = p.level().levelPicture()) {
        rk::Color from = picture->modulate();
        from.g = 1.3;
        rk::Color to = from;
        // A fixed end value rather than the earlier one: a second soda drunk during the first tint
        // would otherwise take a raised green as its normal level.
        to.g = 1;
        picture->setModulate(from);
        auto* t = picture->emplaceChild<rk::Tween>();
        t->interpolateModulate(picture, from, to, 30, rk::Transition::Linear, rk::Ease::In);
        // Each soda makes its own tween as a child of the picture, so it has to free itself once
        // the fade is over or they would pile up there.
        t->interpolateCallback(t, 30, "free", [t] { t->queueFree(); });
        t->start();
    }
    heal(p, 35);
}

// Speaks only when story slot 21 holds the single value 1, and moves it to 2 at once, so later
// coins stay silent. Level 15 returns before the slot is read and leaves it as it was.
void coinRemark(Player& p) {
    if (p.level().whatLevel() == 15) return;
    StorySlot& slot = p.storySlot(21);
    if (slot.isList || slot.value != 1) return;
    slot.setValue(2);
    p.chatBox("this monster was hoarding all\nof the earth's resources into\nworthless vostrelcoin!");
}

void pirate(Player& p, const Pick& pick) {
    spillItem(p, "disk", p.position());
    const int level = p.level().whatLevel();
    if (level == 15) spillItem(p, "flowerbomb", p.position() + rk::Vec2{-20, 20});
    // Offline and on the host the quote is always included. A client gets it on levels 1 to 4
    // only; on level 8, for example, its feed entry is "pirate//" with nothing after the slashes.
    const bool spoken = !pick.client || (level >= 1 && level <= 4);
    const std::string text = "pirate//" + std::string(spoken ? pirateQuote(level) : std::string_view{});
    p.level().feedAdd("quote", text);
}

// Meeting Wendal only drops the mittens and speaks. `hasWendal` and the huge brick count are set
// by the "mittens" row, when the dropped item is picked up in its turn.
void wendal(Player& p, const Pick& pick) {
    spillItem(p, "mittens", p.position());
    hud(p);
    p.chatBox(pick.client ? "These gloves should help you along your way!\nInfinite bricks!"
                          : "These gloves should help you\nalong your way!\nInfinite bricks!");
}

// Fills every column completely, including the cells on index 0 that walking never reveals. The
// map picture is chosen by level: level 3 asks for the animation "level3compass".
void revealMap(Player& p) {
    p.hasMap = true;
    for (auto& column : p.matrix) std::fill(column.begin(), column.end(), std::uint8_t{1});
    p.level().setMapAnimation("level" + std::to_string(p.level().whatLevel()) + "compass");
    hud(p);
}

void coffee(Player& p, const Pick& pick) {
    // The factor is assigned, not multiplied, so a second coffee does not stack: it sets the same
    // speed and starts the 15 s again.
    p.speedFactor = pick.client ? 1.35 : 1.5;
    p.timer("TimerCoffee")->start(15);
}

void soup(Player& p) {
    // `firstSoup` limits the video to the player's first soup, while the ammunition grows with
    // each one.
    if (p.firstSoup == 0) {
        p.firstSoup = 1;
        p.level().feedAdd("video", "soup");
    }
    ++p.ammoSoups;
    hudAmmo(p);
}

// Vehicle prefixes come longest first: "cartair" and "cartbike" also begin with "cart".
constexpr Row kRows[] = {
    {"riottruck", false, "Riot Truck",
     [](Player& p, const Pick& k) {
         // The local player's frame is fixed, while a client uses the one that came with the
         // host's verdict. The record call below it checks for the host's own player itself, so it
         // is harmless for the others.
         p.becomeRiotTruck(k.client ? k.tt : "11");
         ownVehicleRecord(p, kRiotTruck);
     }},
    {"tank", false, "Tank",
     [](Player& p, const Pick& k) {
         k.client ? p.becomeTank(k.tt, k.ta) : p.becomeTank("11", "6");
         ownVehicleRecord(p, kTank);
     }},
    {"bannerdrop", false, "Banner", [](Player& p, const Pick&) { ++p.ammoBanners, hud(p); }},
    {"antifadote", false, "the\nAntifadote!", [](Player&, const Pick&) {}},
    {"cartair", true, "", [](Player& p, const Pick& k) { vehicle(p, k, kAir); }},
    {"cartbike", true, "a bike!", [](Player& p, const Pick& k) { vehicle(p, k, kBike); }},
    {"cart", true, "a\nGolf Cart!", [](Player& p, const Pick& k) { vehicle(p, k, kGolfCart); }},
    {"cybersuck", true, "a\nCybersuck!", [](Player& p, const Pick& k) { vehicle(p, k, kCybersuck); }},
    {"legionshield", false, "a Legion Shield", [](Player& p, const Pick&) { p.ammoAntifaShields = 3, hud(p); }},
    {"copshield", false, "a\nRiot Cop Shield", [](Player& p, const Pick&) { p.ammoAntifaShields = 2, hud(p); }},
    {"antifashield", false, "an\nAntifa Shield", [](Player& p, const Pick&) { p.ammoAntifaShields = 1, hud(p); }},
    {"tea", false, "some\nTwisted Tea!", [](Player& p, const Pick&) { startTeaAura(p); }},
    {"map", false, "\nthe Map", [](Player& p, const Pick&) { revealMap(p); }},
    {"gasmask", false, "a\nGas Mask", [](Player& p, const Pick&) { p.haveGasmask = 1, hud(p); }},
    {"pirate", false, "", pirate},
    {"wendal", false, "", wendal},
    {"disk", false, "the\nPirate's Disk", [](Player& p, const Pick&) { p.hasDisk = true, hud(p); }},
    {"mittens", false, "\nWendal's Mittens",
     [](Player& p, const Pick&) { p.hasWendal = true, p.ammoBricks = 999999999, hud(p); }},
    {"partybox", false, "\nthe Party Box!",
     [](Player& p, const Pick& k) {
         // A client spills nothing of its own here. On the host `doPartyBox` sends an event for
         // each item it spills, with the position and angle.
         if (!k.client) doPartyBox(p, p.position());
     }},
    {"coffee", false, "\nsome Coffee", coffee},
    {"flatscreen", false, "a\nFlatscreen TV", [](Player& p, const Pick&) { ++p.haveFlatscreens; }},
    {"diapers", false, "some\nDiapers", [](Player& p, const Pick&) { ++p.haveDiapers; }},
    {"jewels", false, "some\nJewels", [](Player& p, const Pick&) { ++p.haveJewels; }},
    {"shoes", false, "some\nFly Sneakers", [](Player& p, const Pick&) { ++p.haveShoes; }},
    {"smartphone", false, "a\nSmartphone", [](Player& p, const Pick&) { ++p.haveSmartphones; }},
    {"hoverboard", false, "a\nHoverboard", [](Player& p, const Pick&) { ++p.haveHoverboards; }},
    {"cash", false, "\nsome Cash", [](Player& p, const Pick&) { ++p.haveCash; }},
    {"anon", false, "a\nMask", [](Player& p, const Pick&) { startAnonMask(p); }},
    {"vostrelcoin", false, "\nVostrelCoin",
     [](Player& p, const Pick& k) {
         // The client's branch returns before the remark, so only the offline or host player can
         // advance the story slot from here, and the two branches raise different counters.
         if (k.client) {
             ++p.haveCash;
             return;
         }
         coinRemark(p);
         ++p.statsCash;
     }},
    {"burger", false, "\nVeggie Burger", [](Player& p, const Pick&) { heal(p, 50); }},
    {"cheetos", false, "\nsome Cheetos", [](Player& p, const Pick&) { heal(p, 15); }},
    {"fruit", false, "a\nFruit Bowl", [](Player& p, const Pick&) { heal(p, 35); }},
    {"cbdsoda", false, "\nsome CBD Soda", [](Player& p, const Pick&) { cbdSoda(p); }},
    {"burrito", false, "a\nVeggie Wrap", [](Player& p, const Pick&) { heal(p, 75); }},
    {"pizza", false, "\na Pizza",
     [](Player& p, const Pick&) {
         // The eater's own 50 is given here, because `doPizza` deals with the other player and the
         // comrades around.
         heal(p, 50);
         doPizza(p);
     }},
    {"bricks", false, "\nsome Bricks", [](Player& p, const Pick&) { p.ammoBricks += 10, hudAmmo(p); }},
    {"mace", false, "\nBear Mace", [](Player& p, const Pick&) { p.ammoMace += 40, hudAmmo(p); }},
    {"molotov", false, "some\nMolotov Cocktails", [](Player& p, const Pick&) { p.ammoMolotov += 2, hudAmmo(p); }},
    {"flowerbomb", false, "some\nFlower bombs!",
     [](Player& p, const Pick& k) {
         // The comma operator puts both the count and the display under the condition, so for a
         // client this row changes nothing.
         if (!k.client) p.ammoFlowers += 3, hudAmmo(p);
     }},
    {"spraypaint", false, "a can\nof Spraypaint", [](Player& p, const Pick&) { p.ammoSpraypaint += 100, hudAmmo(p); }},
    {"megaphone", false, "a\nMegaphone", [](Player& p, const Pick&) { ++p.ammoMegaphones, hudAmmo(p); }},
    {"soup", false, "Soup\nfor my Family", [](Player& p, const Pick&) { soup(p); }},
    {"triplecrossbow", false, "the\nTriple Crossbow", [](Player& p, const Pick&) { ++p.ammoCrossbow, hudAmmo(p); }},
};

// Finds the first row that fits and, if asked, the rest of the kind after the row's own text.
// "cartbikeup" fails on "cartair", matches "cartbike" and leaves "up"; if "cart" stood earlier, it
// would match and leave "bikeup". An exact row leaves an empty suffix. The suffix is a view into
// `kind`, and the match guarantees that `kind` is long enough for the cut. A kind the table lacks
// gives null and leaves `suffix` untouched.
const Row* rowOf(std::string_view kind, std::string_view* suffix) {
    for (const Row& r : kRows) {
        if (r.prefix ? kind.substr(0, r.kind.size()) == r.kind : kind == r.kind) {
            if (suffix) *suffix = kind.substr(r.kind.size());
            return &r;
        }
    }
    return nullptr;
}

// The loot remark comes with the first of these; diapers are not among them.
bool isRemarkedLoot(std::string_view kind) {
    for (std::string_view k : {"cash", "cbdsoda", "flatscreen", "fruit", "jewels", "hoverboard", "pizza",
                               "smartphone", "shoes"}) {
        if (k == kind) return true;
    }
    return false;
}

}  // namespace

// Opens `coinRemark`, which is local to this file, to other callers; the slot test inside makes
// repeated calls harmless.
void vostrelCoinRemark(Player& p) { coinRemark(p); }

// Asks the item's own interface first and falls back to the loader's fields for bodies that do not
// implement it.
std::string_view pickupKindOf(rk::Node& item) {
    if (auto* v = dynamic_cast<PickupView*>(&item)) return v->itemKind();
    return itemTypeOf(item);
}

std::string_view itemDisplayName(std::string_view kind) {
    // Vehicle rows match by prefix, so the name is found whatever direction follows the kind.
    const Row* r = rowOf(kind, nullptr);
    return r ? r->name : std::string_view{};
}

std::string_view pirateQuote(int whatLevel) {
    // Levels 1 to 4 send the player to the radio station with the disk; level 15 hands over flower bombs.
    switch (whatLevel) {
        case 1: return "Arr! Ye be needin' this disk!\nTake it to the radio station\nan' let the people hear\nthe truth!";
        case 2: return "Ahoy, student!\nThis disk holds the tapes\nthe dean be hidin'.\nThe radio station\nwill play it fer ye!";
        case 3: return "Arr! The zone be free\nbut the airwaves be not!\nCarry this disk\nto the radio station!";
        case 4: return "THE CAPITOL LIES!\nThis here disk\nbe the proof, matey.\nRun it to the radio station\nbefore the guards catch wind!";
        case 8: return "Ye seek the convention?\nArr, it be full o' suits\nan' empty o' souls.\nMind the liberals,\nthey bite!";
        case 9: return "Rome weren't burned\nin a day, matey.\nBut this city\nmight be!";
        case 10: return "VELK be marchin' again!\nThey hoard the coins\nan' the land alike.\nSink their ships,\none by one!";
        case 11: return "The road be long\nan' the bikers many.\nKeep yer head down\nan' yer bricks up!";
        case 12: return "Arr! The towers\nbe made o' glass\nan' greed.\nBoth break the same!";
        case 13: return "Eight minutes, matey!\nThat be all ye have\nbefore the storm\ncomes down on us!";
        case 14: return "The drones be watchin'\nfrom every mast!\nSmash the cameras\nan' sail on blind!";
        case 15: return "The forest be burnin'!\nTake these flower bombs\nan' plant somethin'\nthat grows back!";
        case 16: return "LASERS!\nIn me day we fought\nwith cutlasses.\nAim true, matey!";
        case 17:
        case 18: return "The tower be fallin'\nan' the kings with it!\nHold the line\ntill the last brick!";
        case 19: return "The last port, matey.\nWhatever ye find\nbeyond these doors,\nye found it together.";
        // Reached by level numbers without a case, such as 5 to 7 or anything above 19.
        default: return "Arr! Need more words!~";
    }
}

// Builds one pickup from the level's "Item" scene, sets its flight and hands it to the portal.
// Both failures, no portal and no usable scene, return 0 before a random number is drawn and
// before `drawnAngle` is written, so callers should give that variable a value first.
std::uint64_t spillItem(Player& p, std::string_view kind, rk::Vec2 at, std::optional<double> moveAngle,
                        double* drawnAngle) {
    rk::Node2D* portal = p.level().portal();
    if (!portal) return 0;
    std::unique_ptr<rk::Node> item = p.level().instance("Item");
    // A plain pointer for the work below; `item` keeps ownership until it is moved into the
    // portal.
    auto* node = dynamic_cast<rk::Node2D*>(item.get());
    if (!node) {
        rk::logLine("The level has no pickup scene; no " + std::string(kind) + " spilled");
        return 0;
    }
    // The level's generator is used once when the angle is given and twice when it is not, angle
    // first and then flight time. Changing the number or order of draws changes what later draws
    // from it yield.
    const double angle = moveAngle ? *moveAngle : rk::randReal(levelRandom(p), 0, 360);
    if (drawnAngle) *drawnAngle = angle;
    // Gives a flight between 0.2 and 0.4 s.
    const double howLong = 0.3 + rk::randReal(levelRandom(p), -0.1, 0.1);
    // The world's item starts its flight through `launch`. A body from the level loader only has
    // its kind and angle stored in its prop fields, without the flight time.
    if (auto* spilled = dynamic_cast<SpilledPickup*>(item.get())) {
        spilled->launch(kind, howLong, 0.4, angle, true);
    } else if (auto* prop = dynamic_cast<LoadedProp*>(item.get())) {
        prop->propFields().itemType = std::string(kind);
        prop->propFields().moveAngle = angle;
    }
    node->setPosition(at);
    // The instance id in the name matters beyond being unique: `pickUpItem` on a client reads the
    // number after "Item_" and sends it to the host.
    node->setName("Item_" + std::to_string(node->instanceId()));
    const std::uint64_t id = node->instanceId();
    portal->addChildNodeDeferred(std::move(item));
    return id;
}

// Plays the sound in every mode and then splits. The host announces the pickup, drops its record
// and carries on with the effect; an offline player goes straight to the effect; a client only
// sends a request and returns, and its effect comes later through `client_pickup_item`.
void pickUpItem(Player& p, rk::Node& item) {
    // Copied into a string of its own, since `Pick` and the suffix hold views of it for the rest
    // of the pickup.
    const std::string kind(pickupKindOf(item));
    p.shell().playSound(kind == "partybox" ? "partybox" : kind == "tea" ? "nyan" : "get_item");
    if (p.connectionType == kHost) {
        p.network().appendEvent(Json{{"a", "pi"}, {"i", item.instanceId()}, {"t", kind}, {"w", 1}});
        p.network().removeItemRecord(item.instanceId());
    } else if (p.connectionType == kClient) {
        // The number has to be read before the item is renamed below. If the name has none, no
        // request goes out, but the item is still renamed.
        if (std::optional<std::int64_t> n = numberAfter(item.name(), "Item_")) {
            p.network().client_send_request(Json{{"ac", "p_i"}, {"i", *n}});
        } else {
            rk::logLine("Pickup without a number: " + std::string(item.name()));
        }
        // No contact takes it for an item again before it is freed.
        item.setName("tilemap5");
        return;
    }
    PlayerShell& shell = p.shell();
    // Markers remember which kinds were already found, so molotovs and mace call `itemPause` on
    // their first pickup only.
    if (!shell.hasMarker(kind)) {
        shell.addMarker(kind);
        if (kind == "molotov" || kind == "mace") p.level().itemPause(kind);
    }
    // One marker serves the whole group of loot kinds: after cash has drawn the remark, jewels or
    // shoes no longer do.
    if (isRemarkedLoot(kind) && !shell.hasMarker("looteditems")) {
        p.chatBox("They have stolen more from us\nthen we could ever loot");
        shell.addMarker("looteditems");
    }
    Pick pick{kind, {}, false};
    const Row* row = rowOf(kind, &pick.suffix);
    // An unknown kind ends here without effect, but its sound, the host's event and the marker
    // have already been made.
    if (!row) return;
    row->apply(p, pick);
    // The effect runs before this line, so anything it adds to the feed comes first. Kinds without
    // a name, such as the pirate, rely on their own message.
    if (!row->name.empty()) p.level().feedAdd("text", "You found " + std::string(row->name));
}

// Applies the table's effect alone: sound, markers, loot remark and "You found" line belong to
// `pickUpItem` and are not repeated here. An unknown kind is ignored.
void client_pickup_item(Player& p, std::string_view theItem, std::string_view tt, std::string_view ta) {
    Pick pick{theItem, {}, true, tt, ta};
    const Row* row = rowOf(theItem, &pick.suffix);
    if (!row || theItem == "antifadote") return;
    row->apply(p, pick);
}

}  // namespace game
