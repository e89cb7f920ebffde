// The HUD refresh, the touch weapon board and weapon switching.
#include <string>

#include "game/level/main_game.h"
#include "game/level/weapon_cycle.h"

namespace game {
namespace {

struct WeaponRow {
    int code;
    const char* icon;
    const char* name1;  // one player
    const char* name2;  // two players
    bool count;         // the ammunition label shows a count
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

const WeaponRow* weaponRow(int code) {
    for (const auto& row : kWeapons) {
        if (row.code == code) return &row;
    }
    return nullptr;
}

}  // namespace

void MainGame::setVehicleButton(std::string_view hud, const LevelPlayer& p) {
    Widget* button = widget(std::string(hud) + "/exitcart");
    Widget* sprite = widget(std::string(hud) + "/exitcart/sprite");
    if (!button || !sprite) return;
    auto show = [&](const char* anim, double scale) {
        button->show();
        sprite->animation = anim;
        sprite->setScale({scale, scale});
    };
    switch (p.isCart) {
        case 0: button->hide(); break;
        case 1: show("cart", 0.7); break;
        case 2: show("bike", 1); break;
        case 4: show("tank", 0.3); break;
        case 5: show("riottruck", 0.3); break;
        default: break;  // air and cybersuck keep what their routines set
    }
}

void MainGame::setPolicePig(std::string_view area, const LevelPlayer& p) {
    Widget* pig = widget(std::string(area) + "/pig");
    Widget* flash = widget(std::string(area) + "/pig_flash");
    if (!pig || !flash) return;
    if (p.policeStatus == 1 || p.policeStatus == 2) {
        pig->show();
        pig->animation = "1";
        flash->hide();
        flash->stop();
    } else if (p.policeStatus == 3 || p.policeStatus == 4) {
        pig->show();
        pig->animation = p.highAlert == 0 ? "2" : "3";
        flash->show();
        flash->play();
    } else {
        pig->hide();
        flash->hide();
        flash->stop();
    }
}

void MainGame::setHealthBar(std::string_view path, double health, std::optional<double> maximum) {
    Widget* bar = widget(path);
    if (!bar) return;
    if (maximum) bar->maxValue = *maximum;
    bar->value = health;
    bar->texture = health > 50 ? scenes_.healthbarGreen : health > 25 ? scenes_.healthbarOrange : scenes_.healthbarRed;
}

void MainGame::setWeaponArea(std::string_view area, LevelPlayer& p, bool twoPlayers) {
    const WeaponRow* row = weaponRow(p.weaponEquipped);
    if (!row) return;  // codes outside the table leave the area as it was
    const std::string base(area);
    if (Widget* icon = widget(base + "/WeaponChange/Weapon")) icon->animation = row->icon;
    if (Widget* name = widget(base + "/WeaponLabel")) name->text = twoPlayers ? row->name2 : row->name1;
    Widget* label = widget(base + "/AmmoLabel");
    const bool count = row->count && !(twoPlayers && row->code == kFlowerBombs);
    if (count) {
        p.updateAmmo();
        if (label) label->show();
    } else if (label) {
        label->hide();
    }
    Widget* cursor = widget(base + "/WeaponSelect/square");
    if (!twoPlayers) {
        if (cursor) cursor->setPosition(row->cursor);
        if (row->code == 8 || row->code == 15 || row->code == 16) {
            setShown(base + "/WeaponSelect/w" + std::to_string(row->code), true);
        }
        return;
    }
    if (row->code == 15 || row->code == 16 || row->code == 25) {
        if (row->code == 25) {
            setShown(base + "/WeaponSelect2/w25", true);
        } else {
            setShown(base + "/WeaponSelect/w" + std::to_string(row->code), true);
        }
        if (cursor) cursor->setPosition({660, cursor->position().y});
    }
}

void MainGame::updateHUD() {
    LevelPlayer* p1 = player1();
    if (!p1) return;
    LevelPlayer* p2 = player2();

    setVehicleButton("HUD1", *p1);
    if (p2) setVehicleButton("HUD2", *p2);

    if (TwoPlayerMode == 0) {
        setShown("HUD/status-gasmask", p1->haveGasmask == 1);
        setShown("HUD/status-banners", p1->ammoBanners > 0);
        setShown("HUD/status-anon", p1->isHidden == 1);
        setShown("HUD/status-mittens", p1->hasWendal);
        setShown("HUD/status-disk", p1->hasDisk);
        setShown("HUD/status-map", p1->hasMap);
        setPolicePig("HUD", *p1);
        setHealthBar("HUD/Health", p1->health, (p1->isCart == 4 || p1->isCart == 5) ? 1000.0 : 100.0);
        setWeaponArea("HUD", *p1, false);
        updateWeaponBoard();
        return;
    }

    if (!p2) return;
    LevelPlayer* players[] = {p1, p2};
    for (int i = 0; i < 2; ++i) {
        const std::string hud = "HUD" + std::to_string(i + 1);
        const std::string cover = hud + "/cover";
        static constexpr const char* kFive[] = {"Health", "WeaponChange", "HealthLabel", "AmmoLabel", "WeaponLabel"};
        if (players[i]->isDead != 0) {
            for (const char* e : kFive) setShown(cover + "/" + e, false);
            setShown(hud + "DEATH", true);
        } else if (Widget* health = widget(cover + "/Health"); health && !health->visible()) {
            for (const char* e : kFive) setShown(cover + "/" + e, true);
            setShown(hud, true);
            setShown(hud + "DEATH", false);
        }
    }
    setShown("HUD1/cover/status-gasmask", p1->haveGasmask == 1);
    setShown("HUD1/cover/status-mittens", p1->hasWendal);
    setShown("HUD1/cover/status-disk", p1->hasDisk);
    setShown("HUD1/cover/status-map", p1->hasMap);
    setPolicePig("HUD1/cover", *p1);
    setHealthBar("HUD1/cover/Health", p1->health, std::nullopt);
    setHealthBar("HUD2/cover/Health", p2->health, std::nullopt);
    setWeaponArea("HUD1/cover", *p1, true);
    setWeaponArea("HUD2/cover", *p2, true);
}

void MainGame::updateWeaponBoard() {
    if (TwoPlayerMode != 0) return;
    LevelPlayer* p = player1();
    if (!p) return;
    setShown("HUD/WeaponSelect/w2", p->ammoCrossbow != 0);
    setShown("HUD/WeaponSelect/w3", p->ammoBricks != 0);
    setShown("HUD/WeaponSelect/w4", p->ammoMolotov != 0);
    if (p->ammoAntifaShields >= 0 && p->ammoAntifaShields <= 3) {
        setShown("HUD/WeaponSelect/w5", p->ammoAntifaShields == 1);
        setShown("HUD/WeaponSelect/w6", p->ammoAntifaShields == 2);
        setShown("HUD/WeaponSelect/w5legion", p->ammoAntifaShields == 3);
    }
    setShown("HUD/WeaponSelect/w7", p->ammoMace != 0);
    setShown("HUD/WeaponSelect/w9", p->ammoMegaphones != 0);
    setShown("HUD/WeaponSelect/w10", p->ammoSpraypaint != 0);
    setShown("HUD/WeaponSelect/w11", p->ammoSoups != 0);
    setShown("HUD/WeaponSelect/w8", p->weaponEquipped == kGasCannister);
    setShown("HUD/WeaponSelect/w15", p->weaponEquipped == kTank);
    setShown("HUD/WeaponSelect/w16", p->weaponEquipped == kRiotTruck);
    setShown("HUD/WeaponSelect2/w25", p->ammoFlowers != 0);
}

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
    if (shell_) shell_->playSound("explode");
    if (enteredPassword % 5 == 0) {
        p.becomeTank();
        chosen = kTank;
    }
    ++enteredPassword;
}

void MainGame::_on_WeaponSelect_pressed(const PressEvent& event) {
    if (!event.touchPressed) return;
    LevelPlayer* p = player1();
    if (!p || p->isDead != 0 || p->weaponEquipped == kTank || p->weaponEquipped == kRiotTruck) return;
    const int slot = weaponBoardSlot(event.position.x);
    int chosen = p->weaponEquipped;
    if (slot >= 1 && slot <= 9) {
        if (int code = weaponOfBoardSlot(*p, slot)) chosen = code;
    } else if (slot == 10) {
        hiddenSlot(*p, chosen);
        if (chosen < 0) return;  // the first touch only arms the slot
    }
    equip(*p, chosen);
}

void MainGame::_on_WeaponSelect2_pressed(const PressEvent& event) {
    if (!event.touchPressed) return;
    LevelPlayer* p = player1();
    if (p && p->ammoFlowers > 0) equip(*p, kFlowerBombs);
}

void MainGame::_on_WeaponChange_pressed(const PressEvent& event) {
    LevelPlayer* p = player1();
    if (!p) return;
    const int code = p->weaponEquipped;
    if (code == kGasCannister || code == kTank || code == kRiotTruck) return;
    if (!event.touchPressed) return;
    equip(*p, weaponAfterChange(*p, code));
}

void MainGame::_on_exitcart_pressed(const PressEvent* event, std::string_view other) {
    if (!(other == "gamepad" || (event && event->touchPressed))) return;
    LevelPlayer* p = player1();
    if (!p || p->isCart == 0) return;
    p->isCart = 0;
    if (p->weaponEquipped == kTank || p->weaponEquipped == kRiotTruck) p->weaponEquipped = p->previousWeapon;
    setShown("HUD/exitcart", false);
    updateHUD();
}

void MainGame::_on_exitcart2_pressed(const PressEvent* event, std::string_view other) {
    if (!(other == "gamepad" || (event && event->touchPressed))) return;
    LevelPlayer* p = player2();
    if (!p || p->isCart == 0) return;
    p->isCart = 0;
    if (p->weaponEquipped == kTank || p->weaponEquipped == kRiotTruck) p->weaponEquipped = p->previousWeapon;
    updateHUD();
}

}  // namespace game
