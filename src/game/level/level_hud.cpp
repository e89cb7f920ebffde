// The HUD refresh, the touch weapon board and weapon switching.
#include <string>

#include "engine/render/animated_sprite.h"
#include "engine/render/texture_progress.h"
#include "engine/ui/control.h"
#include "engine/ui/label.h"
#include "game/level/main_game.h"
#include "game/level/weapon_cycle.h"

namespace game {
namespace {

// Refreshes the HUD from the players' state and turns weapon touches into a change of weapon.
// resolveHud looks the widgets up and keeps their pointers, which may be null, so the drawing code
// tests them before use. updateHUD then reads the player fields and fills either the single HUD or
// the two covers, depending on TwoPlayerMode. Board touches and weapon shifts end in equip, which
// stores the weapon code before it asks for a refresh. The rows declared here give each code its
// icon, names and cursor place.
struct WeaponRow {
    int code;
    const char* icon;
    const char* name1;  // one player
    const char* name2;  // two players
    bool count;         // the ammunition label shows a count
    // Codes 5 and 6 share x 310, and codes 8, 15 and 16 share x 660, because the board shows only
    // one of each group at a time.
    rk::Vec2 cursor;
};

// The weapon area's icon, name, label and the one-player board cursor, by weapon code.
constexpr WeaponRow kWeapons[] = {
    {1, "MaskGun", "Mask Gun", "Mask Gun", false, {30, 36}},
    {2, "Gun", "Crossbow", "Crossbow", false, {100, 36}},
    {3, "Brick", "Brick", "Brick", true, {170, 36}},
    {4, "Molotov", "Molotov", "Molotov", true, {240, 36}},
    {5, "Shield", "Cop Shield", "Cop Shield", false, {310, 36}},
    {6, "AntifaShield", "Shield", "Shield", false, {310, 36}},
    {7, "Pepperspray", "Bear Mace", "Bear Mace", true, {380, 36}},
    {8, "teargas", "Gas Cannister", "Gas Cannister", false, {660, 36}},
    {9, "Megaphone", "Megaphone", "Megaphone", true, {450, 36}},
    {10, "Spraypaint", "Spraypaint", "Spraypaint", true, {520, 36}},
    {11, "Soup", "Soup", "Soup", true, {590, 36}},
    {15, "tank", "Tank", "Tank", false, {660, 36}},
    {16, "riottruck", "Riot Truck", "Riot Truck", false, {660, 36}},
    {25, "flowerbomb", "Flower bombs", "Flower bomb", true, {660, 100}},
};

// Gives null for a code without a row, such as 12. The pointer leads into a constant table, so it
// stays valid.
const WeaponRow* weaponRow(int code) {
    for (const auto& row : kWeapons) {
        if (row.code == code) return &row;
    }
    return nullptr;
}

}  // namespace

void MainGame::resolveHud() {
    // panel is the HUD node and base the node that holds its widgets. For player 1 of two, the
    // health bar is "HUD1/cover/Health", while the exit button is "HUD1/exitcart" and the death
    // panel is "HUD1DEATH", a separate node and not a child.
    auto area = [this](HudArea& a, const std::string& panel, const std::string& base) {
        auto at = [&](const char* path) { return getNodeOrNull(base + path); };
        // Casting a null pointer gives null again, so a missing node and a node of the wrong type
        // both end as a null widget.
        auto item = [&](const char* path) { return dynamic_cast<rk::CanvasItem*>(at(path)); };
        auto anim = [&](const char* path) { return dynamic_cast<rk::AnimatedSprite*>(at(path)); };
        auto text = [&](const char* path) { return dynamic_cast<rk::Label*>(at(path)); };
        a.health = dynamic_cast<rk::TextureProgress*>(at("/Health"));
        a.healthLabel = text("/HealthLabel");
        a.weaponChange = item("/WeaponChange");
        a.weapon = anim("/WeaponChange/Weapon");
        a.weaponLabel = text("/WeaponLabel");
        a.ammoLabel = text("/AmmoLabel");
        a.square = dynamic_cast<rk::Node2D*>(at("/WeaponSelect/square"));
        a.w8 = item("/WeaponSelect/w8");
        a.w15 = item("/WeaponSelect/w15");
        a.w16 = item("/WeaponSelect/w16");
        a.w25 = item("/WeaponSelect2/w25");
        a.pig = anim("/pig");
        a.pigFlash = anim("/pig_flash");
        a.gasmask = item("/status-gasmask");
        a.banners = item("/status-banners");
        a.anon = item("/status-anon");
        a.mittens = item("/status-mittens");
        a.disk = item("/status-disk");
        a.map = item("/status-map");
        a.panel = dynamic_cast<rk::CanvasItem*>(getNodeOrNull(panel));
        a.death = dynamic_cast<rk::CanvasItem*>(getNodeOrNull(panel + "DEATH"));
        a.exitcart = dynamic_cast<rk::CanvasItem*>(getNodeOrNull(panel + "/exitcart"));
        a.exitSprite = dynamic_cast<rk::AnimatedSprite*>(getNodeOrNull(panel + "/exitcart/sprite"));
    };
    area(hudOne_, "HUD", "HUD");
    area(hudP1_, "HUD1", "HUD1/cover");
    area(hudP2_, "HUD2", "HUD2/cover");
    auto icon = [this](const char* name) {
        return dynamic_cast<rk::CanvasItem*>(getNodeOrNull(std::string("HUD/WeaponSelect/") + name));
    };
    // The values fill the members by position, so this order has to match the declaration of the
    // board, with w5legion after w6.
    board_ = {icon("w2"), icon("w3"), icon("w4"), icon("w5"), icon("w6"),
              icon("w5legion"), icon("w7"), icon("w9"), icon("w10"), icon("w11")};
    boardControl_ = dynamic_cast<rk::Control*>(getNodeOrNull("HUD/WeaponSelect"));
    // setHealthBar picks from these by index, so the order green, orange, red must stay.
    healthFill_ = {rk::loadTexture(scenes_.healthbarGreen), rk::loadTexture(scenes_.healthbarOrange),
                   rk::loadTexture(scenes_.healthbarRed)};
}

// With two players, any number other than 2 gives player 1's label; with one player the number is
// ignored.
rk::Label* MainGame::ammoLabel(int whichPlayer) const {
    if (TwoPlayerMode == 0) return hudOne_.ammoLabel;
    return whichPlayer == 2 ? hudP2_.ammoLabel : hudP1_.ammoLabel;
}

void MainGame::setVehicleButton(const HudArea& hud, const LevelPlayer& p) {
    if (!hud.exitcart || !hud.exitSprite) return;
    auto show = [&](const char* anim, double scale) {
        hud.exitcart->show();
        hud.exitSprite->setAnimation(anim);
        hud.exitSprite->setScale({scale, scale});
    };
    switch (p.isCart) {
        case 0: hud.exitcart->hide(); break;
        case 1: show("cart", 0.7); break;
        case 2: show("bike", 1); break;
        case 4: show("tank", 0.3); break;
        case 5: show("riottruck", 0.3); break;
        default: break;  // air and cybersuck keep what their routines set
    }
}

// Levels 1 and 2 show the still pig, 3 and 4 add the flash and let highAlert choose between
// pictures "2" and "3", and other values hide both. The flash is stopped as well as hidden so that
// it does not go on playing unseen.
void MainGame::setPolicePig(const HudArea& area, const LevelPlayer& p) {
    rk::AnimatedSprite* pig = area.pig;
    rk::AnimatedSprite* flash = area.pigFlash;
    if (!pig || !flash) return;
    if (p.policeStatus == 1 || p.policeStatus == 2) {
        pig->show();
        pig->setAnimation("1");
        flash->hide();
        flash->stop();
    } else if (p.policeStatus == 3 || p.policeStatus == 4) {
        pig->show();
        pig->setAnimation(p.highAlert == 0 ? "2" : "3");
        flash->show();
        flash->play();
    } else {
        pig->hide();
        flash->hide();
        flash->stop();
    }
}

void MainGame::setHealthBar(rk::TextureProgress* bar, double health, std::optional<double> maximum) {
    if (!bar) return;
    // The maximum goes in before the value, so that the bar already has the new range when a
    // vehicle's higher health arrives. Without a maximum the old range stays.
    if (maximum) bar->setMaxValue(*maximum);
    bar->setValue(health);
    // The limits are plain health points, not a share of the maximum: 51 is green, 50 and 26 are
    // orange, 25 is red.
    bar->setProgressTexture(healthFill_[health > 50 ? 0 : health > 25 ? 1 : 2]);
}

void MainGame::setWeaponArea(const HudArea& area, LevelPlayer& p, bool twoPlayers) {
    const WeaponRow* row = weaponRow(p.weaponEquipped);
    if (!row) return;  // codes outside the table leave the area as it was
    if (area.weapon) area.weapon->setAnimation(row->icon);
    if (area.weaponLabel) area.weaponLabel->setText(twoPlayers ? row->name2 : row->name1);
    // Flower bombs show their count only with one player, although their row asks for one.
    const bool count = row->count && !(twoPlayers && row->code == kFlowerBombs);
    if (count) {
        p.updateAmmo();
        setShown(area.ammoLabel, true);
    } else {
        setShown(area.ammoLabel, false);
    }
    if (!twoPlayers) {
        if (area.square) area.square->setPosition(row->cursor);
        // These lines only show a slot; hiding it once the weapon is gone is left to
        // updateWeaponBoard, which updateHUD calls right after.
        if (row->code == kGasCannister) setShown(area.w8, true);
        if (row->code == kTank) setShown(area.w15, true);
        if (row->code == kRiotTruck) setShown(area.w16, true);
        return;
    }
    if (row->code != kTank && row->code != kRiotTruck && row->code != kFlowerBombs) return;
    setShown(row->code == kTank ? area.w15 : row->code == kRiotTruck ? area.w16 : area.w25, true);
    // Only x moves, as the table's cursor places belong to the one-player board.
    if (area.square) area.square->setPosition({660, area.square->position().y});
}

// The health bar's visibility doubles as the memory of a death: the widgets are brought back only
// when the player is alive and the bar is still hidden, not on every refresh.
void MainGame::setTwoPlayerCover(const HudArea& area, const LevelPlayer& p) {
    rk::CanvasItem* five[] = {area.health, area.weaponChange, area.healthLabel, area.ammoLabel, area.weaponLabel};
    if (p.isDead != 0) {
        for (rk::CanvasItem* w : five) setShown(w, false);
        setShown(area.death, true);
    } else if (area.health && !area.health->visible()) {
        for (rk::CanvasItem* w : five) setShown(w, true);
        setShown(area.panel, true);
        setShown(area.death, false);
    }
}

void MainGame::updateHUD() {
    LevelPlayer* p1 = player1();
    if (!p1) return;
    LevelPlayer* p2 = player2();

    setVehicleButton(hudP1_, *p1);
    if (p2) setVehicleButton(hudP2_, *p2);

    if (TwoPlayerMode == 0) {
        const HudArea& h = hudOne_;
        setShown(h.gasmask, p1->haveGasmask == 1);
        setShown(h.banners, p1->ammoBanners > 0);
        setShown(h.anon, p1->isHidden == 1);
        setShown(h.mittens, p1->hasWendal);
        setShown(h.disk, p1->hasDisk);
        setShown(h.map, p1->hasMap);
        setPolicePig(h, *p1);
        // Vehicle kinds 4 and 5, the tank and the riot truck, are measured against 1000 and
        // everything else against 100.
        setHealthBar(h.health, p1->health, (p1->isCart == 4 || p1->isCart == 5) ? 1000.0 : 100.0);
        setWeaponArea(h, *p1, false);
        updateWeaponBoard();
        return;
    }

    // In two-player mode a missing second player leaves both covers as they were, apart from
    // player 1's vehicle button set above.
    if (!p2) return;
    // The covers come before setWeaponArea: a return to life shows the ammunition label for any
    // weapon, and setWeaponArea then hides it again where no count applies.
    setTwoPlayerCover(hudP1_, *p1);
    setTwoPlayerCover(hudP2_, *p2);
    setShown(hudP1_.gasmask, p1->haveGasmask == 1);
    setShown(hudP1_.mittens, p1->hasWendal);
    setShown(hudP1_.disk, p1->hasDisk);
    setShown(hudP1_.map, p1->hasMap);
    setPolicePig(hudP1_, *p1);
    setHealthBar(hudP1_.health, p1->health, std::nullopt);
    setHealthBar(hudP2_.health, p2->health, std::nullopt);
    setWeaponArea(hudP1_, *p1, true);
    setWeaponArea(hudP2_, *p2, true);
}

void MainGame::updateWeaponBoard() {
    if (TwoPlayerMode != 0) return;
    LevelPlayer* p = player1();
    if (!p) return;
    setShown(board_.w2, p->ammoCrossbow != 0);
    setShown(board_.w3, p->ammoBricks != 0);
    setShown(board_.w4, p->ammoMolotov != 0);
    // One number holds the kind of shield, not an amount: 1, 2 and 3 each show one icon, 0 hides
    // all three, and a value outside the range leaves them unchanged.
    if (p->ammoAntifaShields >= 0 && p->ammoAntifaShields <= 3) {
        setShown(board_.w5, p->ammoAntifaShields == 1);
        setShown(board_.w6, p->ammoAntifaShields == 2);
        setShown(board_.w5legion, p->ammoAntifaShields == 3);
    }
    setShown(board_.w7, p->ammoMace != 0);
    setShown(board_.w9, p->ammoMegaphones != 0);
    setShown(board_.w10, p->ammoSpraypaint != 0);
    setShown(board_.w11, p->ammoSoups != 0);
    setShown(hudOne_.w8, p->weaponEquipped == kGasCannister);
    setShown(hudOne_.w15, p->weaponEquipped == kTank);
    setShown(hudOne_.w16, p->weaponEquipped == kRiotTruck);
    setShown(hudOne_.w25, p->ammoFlowers != 0);
}

// Sets the code first because updateHUD reads it. It does not check ammunition, so callers must
// pass a code the player may hold. Codes 1 and 2 share the gun image, 5 and 6 the shield image.
void MainGame::equip(LevelPlayer& p, int code) {
    p.weaponEquipped = code;
    if (auto* gun = p.maskGun()) gun->setVisible(code == 1 || code == 2);
    if (auto* s = p.shield()) s->setVisible(code == 5 || code == 6);
    if (auto* support = p.supportImage()) support->hide();
    if (auto* arm = p.armPepperspray()) arm->hide();
    updateHUD();
}

void MainGame::weaponShift(int dir, int whichPlayer) {
    LevelPlayer* p = (TwoPlayerMode != 0 && whichPlayer == 2) ? player2() : player1();
    if (!p || p->isDead != 0) return;
    // No cycling out of a vehicle's weapon: the player would stay in the vehicle with a hand weapon.
    if (p->weaponEquipped == kTank || p->weaponEquipped == kRiotTruck) return;
    equip(*p, weaponAfterShift(*p, p->weaponEquipped, dir));
}

// Works offline only. chosen is changed in place: -1 tells the caller to equip nothing, and an
// untouched value keeps the weapon in hand.
void MainGame::hiddenSlot(LevelPlayer& p, int& chosen) {
    if (network().connectionType() != 0) return;
    if (p.isCart != 0) _on_exitcart_pressed();
    if (enteredPassword == 0) {
        enteredPassword = 1;
        chosen = -1;
        return;
    }
    enteredPasswordReal = 1;
    p.hasMap = true;
    p.haveGasmask = 1;
    p.hasDisk = true;
    p.health = 999999;
    p.ammoMace = 500;
    p.ammoMolotov = 30;
    p.ammoBricks = 50;
    p.ammoSoups = 50;
    p.ammoMegaphones = 20;
    p.ammoSpraypaint = 100;
    p.ammoAntifaShields = 1;
    p.ammoFlowers = 100;
    p.ammoCrossbow = 1;
    if (shell()) shell()->playSound("explode");
    // Tested before the count goes up: the first touch sets 1, the second sees 1, and so the sixth
    // sees 5 and brings the tank.
    if (enteredPassword % 5 == 0) {
        p.becomeTank();
        // Without this the caller would equip the earlier hand weapon over the tank's own.
        chosen = kTank;
    }
    ++enteredPassword;
}

void MainGame::_on_WeaponSelect_pressed(const rk::InputEvent* event) {
    if (!event || !event->isPointerPress() || !boardControl_) return;
    LevelPlayer* p = player1();
    if (!p || p->isDead != 0 || p->weaponEquipped == kTank || p->weaponEquipped == kRiotTruck) return;
    const int slot = weaponBoardSlot(boardControl_->toLocal(event->position).x);
    int chosen = p->weaponEquipped;
    if (slot >= 1 && slot <= 9) {
        // A code of 0 means that the slot offers nothing, and the weapon in hand stays.
        if (int code = weaponOfBoardSlot(*p, slot)) chosen = code;
    } else if (slot == 10) {
        hiddenSlot(*p, chosen);
        if (chosen < 0) return;  // the first touch only arms the slot
    }
    equip(*p, chosen);
}

void MainGame::_on_WeaponSelect2_pressed(const rk::InputEvent* event) {
    if (!event || !event->isPointerPress()) return;
    LevelPlayer* p = player1();
    if (p && p->ammoFlowers > 0) equip(*p, kFlowerBombs);
}

void MainGame::_on_WeaponChange_pressed(const rk::InputEvent* event) {
    LevelPlayer* p = player1();
    if (!p) return;
    const int code = p->weaponEquipped;
    // The gas cannister blocks a change here in the same way as the two vehicle weapons.
    if (code == kGasCannister || code == kTank || code == kRiotTruck) return;
    if (!event || !event->isPointerPress()) return;
    equip(*p, weaponAfterChange(*p, code));
}

// The player's own routine leaves the vehicle behind; pressing exit on foot does nothing and sends nothing.
void MainGame::leaveVehicle(LevelPlayer* p) {
    if (!p || p->isCart == 0) return;
    p->exitVehicle();
    // updateHUD passes only the two-player areas to setVehicleButton, so the button of the
    // one-player HUD is hidden here.
    if (p->whichPlayer == 1) setShown(hudOne_.exitcart, false);
    updateHUD();
}

void MainGame::_on_exitcart_pressed(const rk::InputEvent* event, std::string_view other) {
    if (other == "gamepad" || (event && event->isPointerPress())) leaveVehicle(player1());
}

// player2 may give null, which leaveVehicle takes as nothing to do.
void MainGame::_on_exitcart2_pressed(const rk::InputEvent* event, std::string_view other) {
    if (other == "gamepad" || (event && event->isPointerPress())) leaveVehicle(player2());
}

}  // namespace game
