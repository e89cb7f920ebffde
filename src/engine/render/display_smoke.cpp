// The display smoke check: a level-like scene (a world under a camera, figures of every side, props, a HUD).
#include "engine/render/display_smoke.h"

#include <SDL.h>

#include <string>

#include "engine/core/scene_tree.h"
#include "engine/render/animated_sprite.h"
#include "engine/render/camera_2d.h"
#include "engine/render/canvas_layer.h"
#include "engine/render/line_2d.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "engine/render/texture_progress.h"
#include "engine/render/viewport_container.h"

namespace rk {
namespace {

// Draws a dark, partly transparent box with one line of text over it, so that the check covers
// shapes, blending and text through a node's own draw().
class Caption : public Node2D {
public:
    using Node2D::Node2D;
    std::string text;
    void draw(Canvas& c) override {
        c.drawRect(Rect2(0, 0, 420, 40), Color(0, 0, 0, 0.6));
        c.drawText(text, {12, 8}, TextStyle{FontFace::Sans, 20, Color(1, 1, 1), TextAlign::Left});
    }
};

// Fills the tree with fixed positions, so the scene is the same on each run. The world hangs under
// Portal, while the HUD is a sibling of it.
void buildScene(SceneTree& tree) {
    auto* game = tree.root()->emplaceChild<ViewportContainer>("MainGame");
    auto* portal = game->emplaceChild<Node2D>("Portal");
    auto* holder = portal->emplaceChild<Node2D>("CameraPosition");
    holder->setPosition({600, 300});
    holder->emplaceChild<Camera2D>("Camera2D")->makeCurrent();
    auto* ground = portal->emplaceChild<Sprite>("ground");
    ground->setTexture("Graphics/level7screen.png");
    ground->setPosition({600, 300});
    // Far below the z index of the other nodes, which are left at their default, so the ground
    // stays behind them.
    ground->setZIndex(-800);
    const char* sides[] = {"police", "militia", "comrade", "nurse", "bystander", "agent"};
    const char* anims[] = {"walking_down", "walking_right", "punching", "stand", "walking_left", "dead"};
    for (int i = 0; i < 6; ++i) {
        auto* unit = portal->emplaceChild<AnimatedSprite>(std::string("Unit_") + sides[i]);
        unit->setFrames(sides[i]);
        unit->play(anims[i]);
        // Six units, 150 apart, from x = 200 to x = 950.
        unit->setPosition({200.0 + 150 * i, 260});
        unit->setScale({2, 2});
    }
    const char* props[] = {"Graphics/Items/item - gun.png", "Graphics/Items/map.png", "Graphics/mutualaid.png",
                           "Graphics/trees/treesit1.png"};
    for (int i = 0; i < 4; ++i) {
        auto* prop = portal->emplaceChild<Sprite>(std::string("Prop_") + std::to_string(i));
        prop->setTexture(props[i]);
        prop->setPosition({260.0 + 220 * i, 440});
        prop->setScale({1.5, 1.5});
    }
    auto* spark = portal->emplaceChild<Sprite>("bright");
    spark->setTexture("Graphics/Items/megaphone.png");
    spark->setPosition({1000, 140});
    // A red of 10 is far above the usual 0 to 1 range, which puts an overbright tint into the
    // picture.
    spark->setModulate({10, 1, 1});
    auto* rope = portal->emplaceChild<Line2D>("Rope1");
    rope->setWidth(4);
    rope->setDefaultColor({0.8, 0.7, 0.3});
    // A zigzag: x runs from 150 to 570 while y alternates between 560 and 580, giving the line a
    // corner at each inner point.
    for (int i = 0; i < 8; ++i) rope->addPoint({150.0 + 60 * i, 560.0 + (i % 2) * 20});

    // A canvas layer is placed in design pixels, so the bar and caption do not depend on the
    // camera's position.
    auto* hud = game->emplaceChild<CanvasLayer>("HUD");
    auto* bar = hud->emplaceChild<TextureProgress>("healthbar");
    bar->setProgressTexture(loadTexture("Graphics/healthbar.png"));
    bar->setUnderTexture(loadTexture("Graphics/black28.png"));
    bar->setPosition({20, 20});
    bar->setValue(70);
    auto* caption = hud->emplaceChild<Caption>("caption");
    caption->text = "Rackavale display check";
    caption->setPosition({20, 680});
}

// Tells whether any pixel differs from the first one, stopping at the first difference. It reads
// four bytes per pixel, as readPixels() delivers; a null or empty surface counts as flat.
bool notFlat(SDL_Surface* s) {
    if (!s || s->w == 0 || s->h == 0) return false;
    const auto* first = static_cast<const Uint32*>(s->pixels);
    for (int y = 0; y < s->h; ++y) {
        // The pitch is in bytes and may include padding, so each row's start is computed from it.
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x) {
            if (row[x] != *first) return true;
        }
    }
    return false;
}

}  // namespace

DisplaySmokeResult runDisplaySmokeTest(const std::filesystem::path& screenshot, const DisplayConfig& config,
                                       int frames) {
    DisplaySmokeResult result;
    auto display = Display::create(config);
    result.windowOpened = display->hasWindow();
    // Declared after the display, so the tree and the renderer are destroyed while the display
    // still exists.
    SceneTree tree;
    buildScene(tree);
    Renderer renderer(*display);
    // With 3 frames, the first two go through renderFrame() and the third is taken apart below.
    // With 0 frames nothing is drawn and only windowOpened is filled in.
    for (int i = 0; i < frames; ++i) {
        tree.frame(1.0 / 60.0);
        if (i + 1 < frames) {
            renderer.renderFrame(tree, Color(0.1, 0.1, 0.12));
            continue;
        }
        if (display->isNull()) break;
        // The last frame is run step by step because its pixels must be read after drawing and
        // before endFrame() presents it.
        display->beginFrame(Color(0.1, 0.1, 0.12));
        renderer.drawTree(tree, display->canvas());
        SDL_Surface* pixels = display->readPixels();
        result.varied = notFlat(pixels);
        // readPixels() hands over a copy that belongs to the caller. The frame itself is
        // untouched, so the screenshot shows the same picture.
        if (pixels) SDL_FreeSurface(pixels);
        result.screenshotSaved = display->saveScreenshot(screenshot);
        display->endFrame();
    }
    return result;
}

}  // namespace rk
