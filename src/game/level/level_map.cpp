// The map panel: opening it, the marker's pulse, the marker and flag positions, the fog redraw and the map
// pictures of each level.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/assets/sprite_frames.h"
#include "engine/assets/texture.h"
#include "engine/core/tween.h"
#include "engine/render/animated_sprite.h"
#include "engine/render/sprite.h"
#include "game/level/main_game.h"
#include "game/level/map_panel.h"

namespace game {
namespace {

// Added to each position from `mapMarkerPosition`, for the heart and the flags alike.
constexpr rk::Vec2 kMarkerCentre{-7, -7};
// The two ends of the heart's pulse. The drawn 7 x 7 heart swings between 14 and 21 units across.
constexpr rk::Vec2 kPulseSmall{2, 2}, kPulseLarge{3, 3};

// The map picture's size: the area the level's fog covers (700 x 700 where there is none).
rk::Vec2 mapExtent(const FogLayout& fog, const LevelPlayer* p) {
    if (!fog.drawn || !p) return {700, 700};
    // Rows go with x and columns with y here: 20 rows at a `stepX` of 35 make a picture 700 wide.
    return {p->maxRows * fog.stepX, p->maxCols * fog.stepY};
}

// A drawn placeholder for a level's map when the game data has no picture: ground crossed by streets every 100 units
// of the picture, lighter once the compass shows the whole map.
rk::TextureRef mapCard(const std::string& name, rk::Vec2 size, bool compass) {
    // The bounds keep an empty or huge extent from asking for an unusable surface. Fractions are
    // cut off before the clamp.
    const int w = std::clamp(static_cast<int>(size.x), 16, 2048), h = std::clamp(static_cast<int>(size.y), 16, 2048);
    // The painter captures its values by copy, so it doesn't depend on this call's locals if it
    // runs after the function has returned.
    return rk::Texture::lazy(name, w, h, [w, h, compass] {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        if (!s) return s;
        SDL_FillRect(s, nullptr, compass ? SDL_MapRGBA(s->format, 96, 132, 92, 255) : SDL_MapRGBA(s->format, 72, 98, 70, 255));
        const Uint32 street = SDL_MapRGBA(s->format, 170, 170, 160, 255);
        // The first street lies half a block in: a width of 700 gives streets at 50, 150 and so on
        // to 650, seven in all. A width of 50 or less gets none.
        for (int x = 50; x < w; x += 100) {
            SDL_Rect r{x, 0, 6, h};
            SDL_FillRect(s, &r, street);
        }
        for (int y = 50; y < h; y += 100) {
            // SDL clips the fill to the surface, so a street that begins just inside the edge is
            // cut short, not written past it.
            SDL_Rect r{0, y, w, 6};
            SDL_FillRect(s, &r, street);
        }
        return s;
    });
}

// Player 1's marker: the game's heart picture, or a small drawn heart when the data has none.
rk::TextureRef markerPicture() {
    rk::TextureRef picture = rk::loadTexture("Graphics/HUD/heart.png");
    if (!picture->isPlaceholder()) return picture;
    // Static, so the drawn heart is made once, the first time the picture is found missing, and
    // shared by later calls.
    static const rk::TextureRef drawn = rk::Texture::lazy("map heart", 7, 7, [] {
        static constexpr const char* kRows[7] = {".##.##.", "#######", "#######", "#######", ".#####.", "..###..",
                                                 "...#..."};
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 7, 7, 32, SDL_PIXELFORMAT_RGBA32);
        if (!s) return s;
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 0, 0, 0, 0));
        const Uint32 red = SDL_MapRGBA(s->format, 230, 30, 50, 255);
        for (int y = 0; y < 7; ++y) {
            for (int x = 0; x < 7; ++x) {
                if (kRows[y][x] != '#') continue;
                SDL_Rect r{x, y, 1, 1};
                SDL_FillRect(s, &r, red);
            }
        }
        return s;
    });
    return drawn;
}

void addMapAnimation(rk::SpriteFrames& frames, const std::string& animation, rk::Vec2 size, bool compass) {
    // The first picture registered under a name stays: a later call with another size or compass
    // flag changes nothing.
    if (frames.hasAnimation(animation)) return;
    rk::TextureRef picture = rk::loadTexture("Graphics/maps/" + animation + ".png");
    // The animation name is part of the card's name, which keeps the cards of different levels,
    // and the plain and compass cards of one level, apart.
    if (picture->isPlaceholder()) picture = mapCard("map card " + animation, size, compass);
    frames.addFrame(animation, picture);
}

}  // namespace

void MainGame::setMapPicture() {
    auto* map = element<rk::AnimatedSprite>("MapMenu/map");
    if (!map) return;
    if (whatLevel == 5) map->setPosition({750, map->position().y});
    // The fog source and the heart are set before the early return below, so levels without a map
    // picture of their own get them too.
    if (auto* fog = map->findChildAs<FogCanvas>("canvas")) fog->setSource(whatLevel, player1());
    if (auto* heart = map->findChildAs<rk::Sprite>("hearticon")) heart->setTexture(markerPicture());
    const rk::SpriteFramesRef& frames = map->frames();
    // Level 15 and numbers outside 1 to 19 have no map picture. They all get a "none" frame, but
    // only level 15 switches to it; the others keep the animation the node already had.
    if (whatLevel == 15 || whatLevel < 1 || whatLevel > 19) {
        if (frames) addMapAnimation(*frames, "none", {700, 700}, false);
        if (whatLevel == 15) map->setAnimation("none");
        return;
    }
    const std::string plain = "level" + std::to_string(whatLevel);
    if (frames) {
        const rk::Vec2 size = mapExtent(fogLayout(whatLevel), player1());
        addMapAnimation(*frames, plain, size, false);
        // Both variants are registered under names such as "level3" and "level3compass", but the
        // plain one is selected here.
        addMapAnimation(*frames, plain + "compass", size, true);
    }
    map->setAnimation(plain);
}

void MainGame::showMap() {
    auto* map = element<rk::AnimatedSprite>("MapMenu/map");
    if (map) map->play();
    updateHeartPosition();
    setShown("MapMenu", true);
    redrawFog();
    // Zero tells `swapHeart` that the heart has just grown, which matches the growing tween
    // started below. Its first call therefore shrinks the heart instead of repeating the growth.
    heartTweenStatus = 0;
    auto* tween = getNodeAs<rk::Tween>("MapMenu/map/heart");
    auto* heart = getNodeAs<rk::Node2D>("MapMenu/map/hearticon");
    if (!tween || !heart) return;
    // A fresh pulse: whatever the last opening left running goes.
    tween->removeAll();
    tween->interpolateScale(heart, kPulseSmall, kPulseLarge, 1, rk::Transition::Quad, rk::Ease::Out);
    // The callback has the same delay as the scaling's length, so it fires as the heart reaches
    // its full size.
    tween->interpolateCallback(this, 1, "swapHeart", [this] { swapHeart(); });
    tween->start();
}

void MainGame::swapHeart() {
    auto* tween = getNodeAs<rk::Tween>("MapMenu/map/heart");
    auto* heart = getNodeAs<rk::Node2D>("MapMenu/map/hearticon");
    if (!tween || !heart) return;
    // The status flips on each call: 0 becomes 1 and the heart goes from 3 to 2, then 1 becomes 0
    // and it goes from 2 to 3. Each call books the next, so the pulse runs on until the tween is
    // cleared.
    const bool growing = heartTweenStatus != 0;
    heartTweenStatus = growing ? 0 : 1;
    tween->interpolateScale(heart, growing ? kPulseSmall : kPulseLarge, growing ? kPulseLarge : kPulseSmall, 1,
                            rk::Transition::Quad, rk::Ease::Out);
    tween->interpolateCallback(this, 1, "swapHeart", [this] { swapHeart(); });
    tween->start();
}

void MainGame::updateHeartPosition() {
    // Only game mode 2 places flags; any other mode hides both sets and moves just the heart.
    const bool captureTheFlag = network().connectionGameMode() == 2;
    if (!captureTheFlag) {
        for (int t = 1; t <= 4; ++t) {
            setShown("MapMenu/map/flag" + std::to_string(t), false);
            setShown("MapMenu/map/fflag" + std::to_string(t), false);
        }
    }
    if (LevelPlayer* p1 = player1()) {
        if (auto* heart = getNodeAs<rk::Node2D>("MapMenu/map/hearticon")) {
            heart->setPosition(kMarkerCentre + mapMarkerPosition(whatLevel, p1->position()));
        }
    }
    if (!captureTheFlag) return;
    for (int t = 1; t <= 4; ++t) {
        const std::string n = std::to_string(t);
        const rk::Vec2 at = kMarkerCentre + mapMarkerPosition(whatLevel, session().flagPosition(t));
        if (auto* flag = getNodeAs<rk::Node2D>("MapMenu/map/flag" + n)) {
            flag->setPosition(at);
            flag->show();
        }
        // This second set is only moved; whether it shows is left as it was, unlike the flags
        // above.
        if (auto* flag = getNodeAs<rk::Node2D>("MapMenu/map/fflag" + n)) flag->setPosition(at);
    }
}

void MainGame::redrawFog() {
    if (auto* fog = getNodeAs<FogCanvas>("MapMenu/map/canvas")) fog->setSource(whatLevel, player1());
}

}  // namespace game
