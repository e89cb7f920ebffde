// Window: the breakable prop of a level: shop windows, walls, fences, gates, jail doors, the capitol doors, the
// detention door, the White House front and the TV screens. Its kind decides its shape, how it breaks, what a
// hit credits and whether it spills loot.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/physics/physics_body_2d.h"
#include "game/hits/hit_routines.h"
#include "game/loader/loaded_objects.h"
#include "game/world/world_links.h"

namespace rk {
class AnimatedSprite;
class CollisionShape2D;
class Tween;
}  // namespace rk

namespace game {

// How a kind breaks, by its row of the kinds table.
enum class WindowFamily : std::uint8_t {
    Store,        // RB RO RP, 3B.., 2B.., RED WHITE BLUE, and unknown kinds: "<kind>_broken"
    LeftStore,    // LB LO LP: mirrored, renamed to the R kind
    Wall,         // WALL1 to WALL4: 12 hits
    JailDoor,     // JAILDOORR/L/C: hidden at the first hit
    Fence,
    Gate,
    VostrelGate,  // two hits
    Ice,          // three hits, then the prisoners' release
    CapitolDoor,  // three hits, endless pulse
    WhiteHouse,   // three hits
    InsideCapitolDoor,
    Upright,      // upright screens: "VERT_broken"
    Screen,       // screens: "TV_broken"
    Vostrel,
};

// The family of a kind (after the aliases) and the shape it enables at set-up ("" for none).
WindowFamily windowFamily(std::string_view kind);
std::string_view windowShape(std::string_view kind);

// Whom a credited hit goes to in two-player games on one machine: 1, 2, or 0 for nobody.
enum class WindowCredit : std::uint8_t { FriendlyStore, Store, Screen };
int creditedPlayer(WindowCredit credit, AttackerCode whoThrew);

class Window : public rk::StaticBody2D, public LoadedProp, public WindowShootable {
    PropFields fields_;  // first: the named fields below refer into it

public:
    static constexpr int kWallHits = 12;
    static constexpr int kShards = 40;
    static constexpr int kSpill = 3;
    static constexpr int kFlyingScreen = -100;  // `theDirection` of a screen that a boss sends flying

    Window();

    PropFields& propFields() override { return fields_; }

    // --- set by the creator ---
    std::string& windowType{fields_.windowType};
    std::string& items{fields_.items};
    std::string& friendly{fields_.friendly};
    std::string setAnimation;
    int windowHealth = 1;
    int theDirection = 0;  // White House: hits taken; a flying screen starts at -100
    bool isWindow = true;

    void gotShot(AttackerCode whoThrew = 0) override;
    void disableAll();

    bool broken() const;
    bool isFlyingScreen() const { return theDirection < -99; }
    WindowFamily family() const { return family_; }
    rk::AnimatedSprite* picture() const { return picture_; }
    rk::AnimatedSprite* sticker() const { return sticker_; }
    rk::CollisionShape2D* shape(std::string_view name) const;

    void enterTree() override;
    void exitTree() override;
    void ready() override;

protected:
    std::string_view nameHint() const override { return "Window"; }

private:
    void setShapeOn(std::string_view name, bool on);
    void hitStage();
    void redFlash();
    void pulse(bool up);
    void credit(AttackerCode whoThrew);
    void spillLoot();
    void startFadeOut();
    void fadeStep();

    WorldLinks links_;
    WindowFamily family_ = WindowFamily::Store;
    rk::AnimatedSprite* picture_ = nullptr;
    rk::AnimatedSprite* sticker_ = nullptr;
    rk::Tween* tween_ = nullptr;
    bool hidden_ = false;  // jail doors and the capitol door break by vanishing
    bool fading_ = false;
};

}  // namespace game
