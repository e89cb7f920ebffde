// The minimap in a real window: a client that joined a dedicated host opens its map, and the other player's dot
// is drawn over it. The shot is saved as rk_minimap_<pid>.png in the temporary folder.
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "../net/net_fixture.h"
#include "engine/render/display.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "game/shell/silent_voices.h"

namespace game {
namespace {

// A player's machine with a window, stepped alongside the match.
struct WindowedClient {
    // The order of these members matters on destruction, which runs backwards: the tree with the
    // game goes first, then the renderer, and last the display that both refer to.
    std::unique_ptr<rk::Display> display;
    std::unique_ptr<rk::Renderer> renderer;
    rk::SceneTree tree;
    // Owned by the tree; this pointer only gives access to it.
    REALMain* root = nullptr;

    // The display must exist before the shell's root, which receives a plain pointer to it. Vsync
    // is off so that stepping does not wait for the monitor, and the seed is fixed.
    WindowedClient() {
        rk::DisplayConfig config;
        config.vsync = false;
        display = rk::Display::create(config);
        renderer = std::make_unique<rk::Renderer>(*display);
        ShellSetup s;
        s.args = {"rackavale"};
        s.seed = 5;
        s.voices = std::make_unique<SilentVoices>();
        s.display = display.get();
        s.keepWindowed = true;
        root = tree.root()->addChild(std::make_unique<REALMain>(std::move(s)));
    }
    // Null until a game has started, so callers test it before use.
    MainGame* level() const { return root->newGame.get(); }
    // Pixels of a drawn frame; the caller frees them.
    SDL_Surface* shot(const std::filesystem::path& file) {
        // Pixels are read and the screenshot saved between beginFrame and endFrame, while the
        // drawn frame is still current. An empty path skips the file.
        display->beginFrame();
        renderer->drawTree(tree, display->canvas());
        SDL_Surface* pixels = display->readPixels();
        if (!file.empty()) {
            EXPECT_TRUE(display->saveScreenshot(file)) << file;
        }
        display->endFrame();
        return pixels;
    }
};

// Counts pixels whose first three bytes differ and ignores the fourth; both surfaces must have
// four bytes per pixel. Rows are found through the pitch, as they may be padded. A missing surface
// or unequal sizes give -1, which also fails the caller's check for more than 20.
int differingPixels(const SDL_Surface* a, const SDL_Surface* b) {
    if (!a || !b || a->w != b->w || a->h != b->h) return -1;
    int n = 0;
    for (int y = 0; y < a->h; ++y) {
        const auto* ra = static_cast<const std::uint8_t*>(a->pixels) + y * a->pitch;
        const auto* rb = static_cast<const std::uint8_t*>(b->pixels) + y * b->pitch;
        for (int x = 0; x < a->w * 4; x += 4) n += ra[x] != rb[x] || ra[x + 1] != rb[x + 1] || ra[x + 2] != rb[x + 2];
    }
    return n;
}

TEST(MinimapOnScreen, TheOtherPlayersDotIsDrawnOnTheOpenMap) {
    testing::Match m(1);
    testing::Machine& other = m.join();
    WindowedClient w;
    ASSERT_TRUE(w.display->hasWindow());
    // Match and window advance together, one frame each, because the client can only join and get
    // updates while the host side runs too.
    auto step = [&](double seconds) {
        for (double t = 0; t < seconds; t += testing::kFrame) {
            m.frame();
            w.tree.frame(testing::kFrame);
        }
    };
    step(1.0 + 0.6 + 1.0 + 0.6 + 0.1);
    // If the slideshow is still up, it is told to load the level at once instead of being played
    // through.
    if (Slideshow* show = w.root->theSlideshow.get()) show->loadlevel();
    step(0.1);
    // start_client takes only the address, so the match's port has to be set before it.
    w.root->network().thePort = m.port;
    ASSERT_TRUE(w.root->network().start_client("127.0.0.1"));
    // Being connected is not enough: the level must exist as well. The wait is bounded at 15 s of
    // stepped time, and the assertion after it reports a timeout.
    for (double t = 0; t < 15 && !(w.root->network().connectionStatus == 2 && w.level()); t += testing::kFrame) step(testing::kFrame);
    ASSERT_TRUE(w.level());
    const std::int64_t otherId = other.net().myNetworkID;
    for (double t = 0; t < 3 && !w.root->network().avatar(otherId); t += testing::kFrame) step(testing::kFrame);
    ASSERT_TRUE(w.root->network().avatar(otherId));

    w.level()->showMap();
    rk::Node* map = w.level()->getNodeOrNull("MapMenu/map");
    ASSERT_TRUE(map);
    // The dot is recognised by its texture and searched for afresh on each call rather than kept
    // as a pointer. Sprites already queued for deletion are passed over.
    auto dot = [&]() -> rk::Sprite* {
        for (std::size_t i = 0; i < map->childCount(); ++i) {
            auto* s = dynamic_cast<rk::Sprite*>(map->child(i));
            if (s && !s->isQueuedForDeletion() && s->texture() && s->texture()->name() == "Graphics/antifahead.png") return s;
        }
        return nullptr;
    };
    for (double t = 0; t < 10 && !dot(); t += testing::kFrame) step(testing::kFrame);
    ASSERT_TRUE(dot()) << "an update drew the dot";
    // The frame with the dot, then the same frame without it: the dot's pixels differ.
    const auto file = std::filesystem::temp_directory_path() / ("rk_minimap_" + std::to_string(::getpid()) + ".png");
    SDL_Surface* with = w.shot(file);
    // Nothing is stepped between the two shots, so hiding the dot is the only change in the scene
    // and the differing pixels are its own.
    dot()->hide();
    SDL_Surface* without = w.shot({});
    EXPECT_GT(differingPixels(with, without), 20) << "the dot shows on the map";
    SDL_FreeSurface(with);
    SDL_FreeSurface(without);
}

}  // namespace
}  // namespace game
