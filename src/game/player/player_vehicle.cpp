// Vehicles: boarding (pickups, the tank, the riot truck), the facing pictures and their shapes, the engine sounds
// and the release, and leaving.
#include <array>
#include <charconv>
#include <string>

#include "engine/audio/audio_server.h"
#include "engine/audio/audio_stream_player.h"
#include "engine/core/log.h"
#include "engine/physics/collision_shape_2d.h"
#include "engine/render/animated_sprite.h"
#include "engine/render/line_2d.h"
#include "engine/render/sprite.h"
#include "game/player/player.h"
#include "game/player/player_angles.h"
#include "game/player/player_upkeep.h"
#include "game/player/vehicle_drive.h"

namespace game {
namespace {

// Picture and shape names, built once so that the frame never builds a string.
struct VehicleNames {
    // These tables are indexed by a direction's place in kEightPictures, so 0 is a real entry
    // here. Cart shapes carry a "Cart_" prefix, while a cyber picture and its shape share one
    // name.
    std::array<std::string, 8> cart, cartShape, bike, air, cyber;
    // Frames count from 1, so there are 17 slots and a frame number is used as the index directly.
    // Slot 0 stays an empty string and is not a frame.
    std::array<std::string, 17> tank, truck, shieldShape, frame;
    VehicleNames() {
        for (int i = 0; i < 8; ++i) {
            const std::string d(kEightPictures[i]);
            cart[i] = d;
            cartShape[i] = "Cart_" + d;
            bike[i] = "bike" + d;
            air[i] = "air" + d;
            cyber[i] = "cyber" + d;
        }
        for (int n = 1; n <= 16; ++n) {
            const std::string k = std::to_string(n);
            tank[n] = "tank" + k;
            truck[n] = "riottruck" + k;
            shieldShape[n] = "Shield_" + k;
            frame[n] = k;
        }
    }
};

// Built on the first call and kept until the program ends, so the pointers that boardVehicle and
// vehicleFacing take into it do not dangle.
const VehicleNames& names() {
    static const VehicleNames n;
    return n;
}

// The match is exact, letter case included. An unknown direction gives -1, which boardVehicle must
// reject before it indexes the name tables.
int eightIndexOf(std::string_view direction) {
    for (int i = 0; i < 8; ++i) {
        if (kEightPictures[i] == direction) return i;
    }
    return -1;
}

// A frame number 1 to 16 from text such as "11" or "riottruck11"; 5 (facing right) when it reads as none.
int frameNumber(std::string_view text, std::string_view prefix) {
    // The prefix is optional: "riottruck11" is cut to "11", and a bare "11" passes through
    // unchanged.
    if (text.substr(0, prefix.size()) == prefix) text.remove_prefix(prefix.size());
    int n = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    // The number has to fill the whole text. "11x" parses as 11 but stops before the x, so it
    // counts as unreadable, as do empty text, "0" and "17". Callers can therefore index the
    // 17-slot tables without a check of their own.
    if (ec != std::errc{} || end != text.data() + text.size() || n < 1 || n > 16) {
        rk::logLine("Vehicle frame " + std::string(text) + " is not 1 to 16; facing right");
        return 5;
    }
    return n;
}

}  // namespace

void Player::setShapeEnabled(std::string_view name, bool on) {
    // An empty name stands for "no shape", which is how vehicles without one and the state on foot
    // are passed in. A name that matches no child shape is ignored too.
    if (name.empty()) return;
    if (auto* s = findChildAs<rk::CollisionShape2D>(name)) s->setDisabled(!on);
}

// Switches off before on, so that a call with the same name twice leaves that shape enabled; the
// reverse order would leave it disabled. The new name is remembered because the next switch needs
// it to know what to turn off.
void Player::switchShape(std::string_view from, std::string_view to) {
    setShapeEnabled(from, false);
    setShapeEnabled(to, true);
    vehicleShape_ = to;
}

void Player::hideForCart() { Legs->hide(); }

// Boards the golf cart, bike, air vehicle or cybersuck; the tank and the riot truck have their own
// routines. Kind and direction are checked before anything is changed, so a refused call leaves
// the player as they were.
void Player::boardVehicle(int kind, std::string_view direction) {
    const int dir = eightIndexOf(direction);
    if (dir < 0 || (kind != kGolfCart && kind != kBike && kind != kAir && kind != kCybersuck)) {
        rk::logLine("No vehicle " + std::to_string(kind) + " facing " + std::string(direction));
        return;
    }
    const VehicleNames& n = names();
    isCart = kind;
    if (alwaysShowCircle) respawncircle->hide();
    Cart->setPosition({0, 10});
    Cart->setScale(kind == kBike ? rk::Vec2{1.1, 1.1} : rk::Vec2{1, 1});
    // Air and bike use the picking player's own half of a two-player screen.
    static constexpr std::string_view kIcons[] = {"", "cart", "bike", "zeppelin"};
    // kIcons is indexed by the kind itself and has four entries, so the cybersuck gets its icon
    // without a lookup. A new kind needs either an entry at its own value or a branch like this
    // one.
    const std::string_view icon = kind == kCybersuck ? "cybersuck" : kIcons[kind];
    level().showExitVehicleButton(whichPlayer, icon, 1, twoPlayers() && (kind == kAir || kind == kBike));
    if (kind == kCybersuck) {
        // While riding, `health` holds the vehicle's points and tankHealth keeps the player's own,
        // so the saving has to come before the overwrite. The tank and the riot truck use the same
        // pair.
        tankHealth = health;
        health = 1500;
    }
    hideForCart();
    // Gives the cart the inverse of the player's tint so that the two multiply to 1: a red of 0.5
    // gets 2, and 0.5 x 2 = 1. A channel at 0 cannot be undone and gets 1, which avoids a division
    // by zero.
    if (team != 0 || (twoPlayers() && (kind == kAir || kind == kBike))) {
        const rk::Color m = modulate();
        Cart->setModulate({m.r != 0 ? 1 / m.r : 1, m.g != 0 ? 1 / m.g : 1, m.b != 0 ? 1 / m.b : 1,
                           m.a != 0 ? 1 / m.a : 1});
    }
    // The golf cart's names are the default. Bike and air set the shape to null because they have
    // none of their own, and the switch below then only turns the previous shape off.
    const std::string* picture = &n.cart[dir];
    const std::string* shape = &n.cartShape[dir];
    if (kind == kBike) picture = &n.bike[dir], shape = nullptr;
    if (kind == kAir) picture = &n.air[dir], shape = nullptr;
    if (kind == kCybersuck) picture = &n.cyber[dir], shape = &n.cyber[dir];
    Cart->setAnimation(*picture);
    Cart->show();
    // The boarded picture's own shape, so a first heading that keeps the picture still collides.
    switchShape(vehicleShape_, shape ? std::string_view(*shape) : std::string_view{});
    speedFactor = vehicleSpec(kind).speedFactor;
    if (kind == kCybersuck) {
        Legs->hide();
        Head->hide();
        MaskGun->hide();
        ShieldSprite->hide();
        if (isSprayWeapon(weaponEquipped)) ArmPepperspray->hide();
        // The weapon is only noted here and stays equipped, whereas the tank and the riot truck
        // replace it with their own.
        previousWeapon = weaponEquipped;
    }
}

// Takes the turret's frame name in `tt` and the hull's in `ta`. Each is read on its own, so one
// unreadable name falls back to frame 5 without affecting the other.
void Player::becomeTank(std::string_view tt, std::string_view ta) {
    const int turret = frameNumber(tt, "tank");
    const int hull = frameNumber(ta, "tank");
    const VehicleNames& n = names();
    isCart = kTank;
    if (alwaysShowCircle) respawncircle->hide();
    Cart->setPosition({});
    Cart->setScale({1, 1});
    tankHealth = health;
    health = 3200;
    level().showExitVehicleButton(whichPlayer, "tank", 0.3, false);
    Legs->hide();
    Head->hide();
    MaskGun->hide();
    ShieldSprite->hide();
    Cart->setAnimation(n.tank[static_cast<std::size_t>(turret)]);
    Cart->show();
    switchShape(vehicleShape_, n.tank[static_cast<std::size_t>(turret)]);
    // Hull and turret keep separate headings, each starting at the angle of its own frame.
    cartDeg = sixteenFrameAngle(hull);
    tankAngle = sixteenFrameAngle(turret);
    speedFactor = vehicleSpec(kTank).speedFactor;
    // This check and the copy to previousWeapon both need the weapon carried on foot, so they must
    // run before weaponEquipped becomes the tank's.
    if (isSprayWeapon(weaponEquipped)) ArmPepperspray->hide();
    previousWeapon = weaponEquipped;
    weaponEquipped = kWeaponTank;
    Turret->setAnimation(n.frame[static_cast<std::size_t>(turret)]);
    Turret->show();
    level().updateHUD();
    rk::logLine("Should be tank w angle " + consoleNumber(cartDeg) + " and tankangle of " + consoleNumber(tankAngle));
}

void Player::becomeRiotTruck(std::string_view tt) {
    const int k = frameNumber(tt, "riottruck");
    const VehicleNames& n = names();
    // The shield has its own 300 points beside the truck's 100. vehicleFacing draws the shield
    // only while this flag is 1.
    hasRiotTruckShield = 1;
    hasRiotTruckShieldHealth = 300;
    tankHealth = health;
    health = 100;
    speedFactor = vehicleSpec(kRiotTruck).speedFactor;
    isCart = kRiotTruck;
    respawncircle->hide();
    Cart->setPosition({});
    Cart->setScale({1, 1});
    level().showExitVehicleButton(whichPlayer, "riottruck", 0.3, false);
    Legs->hide();
    Cart->setAnimation(n.truck[static_cast<std::size_t>(k)]);
    RiotTruckShield->setAnimation(n.frame[static_cast<std::size_t>(k)]);
    cartDeg = sixteenFrameAngle(k);
    Cart->show();
    switchShape(vehicleShape_, n.truck[static_cast<std::size_t>(k)]);
    // The shield's shape is tracked apart from the truck's, since both are on at once. The old one
    // goes off before the new name is stored, otherwise its name would be lost and it would stay
    // enabled.
    setShapeEnabled(shieldShape_, false);
    shieldShape_ = n.shieldShape[static_cast<std::size_t>(k)];
    setShapeEnabled(shieldShape_, true);
    if (isSprayWeapon(weaponEquipped)) ArmPepperspray->hide();
    // If the water cannon is already in hand, previousWeapon is left alone, so the cannon never
    // gets recorded here as the weapon carried before.
    if (weaponEquipped != kWeaponWaterCannon) previousWeapon = weaponEquipped;
    weaponEquipped = kWeaponWaterCannon;
    MaskGun->hide();
    RiotTruckShield->show();
    level().updateHUD();
    Head->hide();
}

void Player::leftVehicle() {
    // Whoever set `isCart` back to 0 (the exit buttons, a death): no vehicle shape stays on, and the next
    // vehicle starts neither reversing nor with its engine marked running.
    switchShape(vehicleShape_, {});
    // On foot or in a vehicle without a shield the stored name is empty, and setShapeEnabled then
    // does nothing.
    setShapeEnabled(shieldShape_, false);
    shieldShape_ = {};
    vehicleBackwards = 0;
    vehicleMoving = 0;
    // Back on foot: the walking pace and, for a living player (a dead one stays hidden), the walking look,
    // whatever the exit routine already restored.
    speedFactor = 1;
    Cart->hide();
    Turret->hide();
    RiotTruckShield->hide();
    Hose->hide();
    // The vehicle's parts are hidden for the dead as well; only the return of the body parts below
    // is skipped.
    if (isDead != 0) return;
    Legs->show();
    Arms->show();
    Head->show();
    // Gun and shield follow weaponEquipped as it stands now, so a weapon swapped back on leaving
    // has to be in place before this call.
    MaskGun->setVisible(isGunWeapon(weaponEquipped));
    ShieldSprite->setVisible(isShieldWeapon(weaponEquipped));
    if (alwaysShowCircle) respawncircle->show();
}

// Chooses the picture from cartDeg, the vehicle's heading, and not from `deg`, which follows the
// velocity while there is any. Travel in another direction than the heading therefore does not
// turn the picture.
void Player::vehicleFacing() {
    deg = velocity == rk::Vec2{} ? cartDeg : velocity.angleDegrees();
    const VehicleNames& n = names();
    const std::string* picture = nullptr;
    const std::string* shape = nullptr;
    int frame = 0;
    // Tank and riot truck have 16 frames, and each picture's name is also its shape's name. The
    // other vehicles have eight pictures.
    if (isCart == kTank || isCart == kRiotTruck) {
        frame = sixteenFrame(cartDeg);
        const auto k = static_cast<std::size_t>(frame);
        picture = isCart == kTank ? &n.tank[k] : &n.truck[k];
        shape = picture;
    } else {
        const int i = eightPictureIndex(cartDeg);
        switch (isCart) {
            case kGolfCart: picture = &n.cart[i], shape = &n.cartShape[i]; break;
            case kBike: picture = &n.bike[i]; break;
            case kAir: picture = &n.air[i]; break;
            case kCybersuck: picture = &n.cyber[i], shape = &n.cyber[i]; break;
            default: return;
        }
    }
    // Only on a change of picture.
    if (*picture == Cart->animation()) return;
    if (isCart == kCybersuck || isCart == kTank || isCart == kRiotTruck) Arms->hide();
    if (isCart == kRiotTruck) {
        if (hasRiotTruckShield == 1) {
            if (!RiotTruckShield->visible()) RiotTruckShield->show();
            setShapeEnabled(shieldShape_, false);
            RiotTruckShield->setAnimation(n.frame[static_cast<std::size_t>(frame)]);
            shieldShape_ = n.shieldShape[static_cast<std::size_t>(frame)];
            setShapeEnabled(shieldShape_, true);
        } else {
            RiotTruckShield->hide();
        }
    }
    Cart->setAnimation(*picture);
    // Bike and air arrive here with no shape, and boarding has already switched off the one
    // before.
    if (shape) switchShape(vehicleShape_, *shape);
}

// Plays the engine by changes of state: vehicleMoving marks whether the vehicle was moving at the
// last call, so the stop of the old sound and the release sound each happen once per change and
// not on every call.
void Player::engineSounds() {
    const bool truck = isCart == kRiotTruck;
    const bool tank = isCart == kTank;
    if (velocity != rk::Vec2{}) {
        if (vehicleMoving == 0) {
            vehiclesound1->stop();
            vehicleMoving = 1;
        }
        if ((truck || tank) && !vehiclesound1->playing()) {
            // A clip plays to its end before the next is chosen. The limit of 10 is on the squared
            // length: a last velocity of (3, 0) gives 9 and picks the starting clip, (4, 0) gives
            // 16 and picks the running one.
            const bool starting = lastVelocity.lengthSquared() < 10;
            vehiclesound1->setStream(truck ? (starting ? rt_move1 : rt_move2) : (starting ? ta_move1 : ta_move2));
            vehiclesound1->play();
        }
        return;
    }
    // Already at rest, so there is nothing to release.
    if (lastVelocity == rk::Vec2{}) return;
    // Released: coast along the heading, or stop at once when reversing.
    const ReleaseResult r = releaseVehicle(cartDeg, lastVelocity, vehicleBackwards);
    velocity = r.velocity;
    vehicleBackwards = r.backwards;
    // The next release step continues from this result, and once it is zero the early return above
    // ends the coasting.
    lastVelocity = velocity;
    if (vehicleMoving == 1) {
        vehicleMoving = 0;
        if (truck || tank) {
            vehiclesound1->stop();
            vehiclesound1->setStream(truck ? rt_move1 : ta_move1);
            vehiclesound1->play();
        }
    }
}

void Player::loadSounds() {
    // The audio service is reached through the scene tree, so the player must be in the tree when
    // this runs; otherwise no stream is loaded.
    rk::SceneTree* t = tree();
    if (!t) return;
    rk::AudioServer& audio = t->service<rk::AudioServer>();
    rt_hose = audio.load("Sounds/rt - water.wav");
    rt_move1 = audio.load("Sounds/rt - move 1.wav");
    rt_move2 = audio.load("Sounds/rt - move 2.wav");
    ta_move1 = audio.load("Sounds/ta - move 1.wav");
    ta_move2 = audio.load("Sounds/ta - move 2.wav");
}

}  // namespace game
