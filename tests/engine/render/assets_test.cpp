// The asset cache: real files win, placeholders are deterministic and cheap, unsafe names are refused.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <filesystem>

#include "engine/assets/data_path.h"
#include "engine/assets/placeholder.h"
#include "engine/assets/sprite_frames.h"
#include "engine/assets/texture.h"
#include "engine/core/log.h"

namespace rk {
namespace {

// Every pixel of two textures equal.
bool samePixels(const Texture& a, const Texture& b) {
    SDL_Surface* x = a.surface();
    SDL_Surface* y = b.surface();
    // The null tests come first because the size tests read through both pointers. A missing
    // surface counts as different.
    if (!x || !y || x->w != y->w || x->h != y->h) return false;
    for (int row = 0; row < x->h; ++row) {
        // Rows are compared one at a time because pitch may be larger than the visible width, and
        // padding bytes have no defined content. With 4 bytes a pixel, a row 16 pixels wide
        // compares 64 bytes.
        if (std::memcmp(static_cast<const char*>(x->pixels) + row * x->pitch,
                        static_cast<const char*>(y->pixels) + row * y->pitch, static_cast<std::size_t>(x->w) * 4) != 0)
            return false;
    }
    return true;
}

TEST(Placeholders, SameNameSamePixelsAndPixelsOnlyWhenAskedFor) {
    const char* names[] = {"Graphics/Items/item - gun.png", "Graphics/police.png", "Graphics/black14.png",
                           "Graphics/level7screen.png", "Graphics/texting/smile.png", "Graphics/trees/treesit1.png"};
    for (const char* n : names) {
        TextureRef a = makePlaceholderTexture(n);
        TextureRef b = makePlaceholderTexture(n);
        // Two separate objects show that the equal pixels come from drawing the same name twice,
        // not from one shared texture.
        ASSERT_NE(a.get(), b.get());
        EXPECT_TRUE(samePixels(*a, *b)) << n;
        EXPECT_TRUE(a->isPlaceholder());
    }
    // Sizes are known before any pixel is drawn.
    TextureRef screen = makePlaceholderTexture("Graphics/level4screen.png");
    EXPECT_EQ(screen->size(), (Vec2{1334, 750}));
    EXPECT_FALSE(samePixels(*makePlaceholderTexture("Graphics/Items/map.png"),
                            *makePlaceholderTexture("Graphics/Items/megaphone.png")));
}

TEST(Placeholders, NamesPickTheirLook) {
    struct Case {
        const char* name;
        PlaceholderKind kind;
        Vec2 size;
    };
    const Case cases[] = {
        {"Graphics/black14.png", PlaceholderKind::Solid, {14, 14}},
        {"Graphics/black28.png", PlaceholderKind::Solid, {28, 28}},
        {"Graphics/healthbarred.png", PlaceholderKind::Solid, {100, 12}},
        {"Graphics/Items/item - soup.png", PlaceholderKind::Box, {40, 40}},
        {"Graphics/mutualaid.png", PlaceholderKind::Box, {56, 40}},
        {"Graphics/riotcop.png", PlaceholderKind::Figure, {40, 56}},
        {"Graphics/texting/12.png", PlaceholderKind::Emoji, {32, 32}},
        {"Graphics/chats_enemy/chat-topleft.png", PlaceholderKind::BubblePiece, {16, 16}},
        // Portraits are drawn three times their size beside a bubble; shots are small objects, not figures.
        {"Graphics/texticon.png", PlaceholderKind::Portrait, {20, 20}},
        {"Graphics/text icon vostrel.png", PlaceholderKind::Portrait, {20, 20}},
        {"Graphics/rubberbullet.png", PlaceholderKind::Shot, {16, 10}},
        {"Mask", PlaceholderKind::Shot, {16, 10}},
    };
    // The kind is decided from the name alone, while the size is read from a created texture, so
    // both paths must agree on each name.
    for (const auto& c : cases) {
        EXPECT_EQ(placeholderKind(c.name), c.kind) << c.name;
        EXPECT_EQ(makePlaceholderTexture(c.name)->size(), c.size) << c.name;
    }
    // A solid picture is its colour all over; health bars read as their colour.
    EXPECT_EQ(makePlaceholderTexture("Graphics/black14.png")->pixel(7, 7), Color::rgba8(0, 0, 0));
    // The centre of the 100 by 12 bar. The checks below are thresholds, so the exact shade may
    // change as long as it still reads as red.
    const Color red = makePlaceholderTexture("Graphics/healthbarred.png")->pixel(50, 6);
    EXPECT_GT(red.r, 0.7);
    EXPECT_LT(red.g, 0.3);
}

TEST(Placeholders, FactionsShowInTheirColours) {
    struct Case {
        const char* set;
        int r, g, b;
    };
    // The torso colour of each side.
    const Case cases[] = {
        {"police", 32, 62, 168}, {"militia", 92, 100, 44},  {"comrade", 22, 22, 22},
        {"nurse", 242, 242, 242}, {"bystander", 118, 140, 112},
    };
    for (const auto& c : cases) {
        TextureRef frame = loadSpriteFrames(c.set)->frame("walking_down", 0);
        ASSERT_NE(frame, nullptr) << c.set;
        // The match is exact, so pixel (14, 22) has to stay on the torso; shifting the figure's
        // layout breaks this even when the colours are right.
        EXPECT_EQ(frame->pixel(14, 22), Color::rgba8(c.r, c.g, c.b)) << c.set;
    }
}

TEST(Placeholders, AnimationTableGivesCountsAndLoops) {
    struct Case {
        const char* set;
        const char* anim;
        int frames;
        bool loop;
    };
    // Actions that play once, such as spawn, punching and firing, must not loop, while walking and
    // water do. Single pictures such as stand and dead are marked as looping too. The flag matters
    // to players of the set: a looping animation never emits its finished signal.
    const Case cases[] = {
        {"police", "walking_right", 4, true}, {"police", "stand", 1, true},     {"police", "dead", 1, true},
        {"enemy", "spawn", 4, false},        {"enemy", "spawn2", 4, false},    {"enemy", "punching", 4, false},
        {"LaserFlash", "1", 3, false},       {"signs", "-70", 1, true},        {"hose", "water", 4, true},
        {"boss", "firing", 3, false},        {"map", "level7compass", 2, true},
    };
    for (const auto& c : cases) {
        auto set = loadSpriteFrames(c.set);
        EXPECT_EQ(set->frameCount(c.anim), c.frames) << c.set << " " << c.anim;
        EXPECT_EQ(set->loop(c.anim), c.loop) << c.set << " " << c.anim;
    }
    // Frames of one animation differ, so playback shows.
    auto walk = loadSpriteFrames("police");
    EXPECT_FALSE(samePixels(*walk->frame("walking_down", 0), *walk->frame("walking_down", 1)));
}

TEST(AssetCache, RealFilesWinAndNamesStayInsideTheDataFolder) {
    const auto root = std::filesystem::temp_directory_path() / "rk_assets_test";
    // Clears what an aborted earlier run may have left, so that only the files written below
    // exist.
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "Graphics" / "Items");
    std::filesystem::create_directories(root / "Graphics" / "hero");
    // 7 by 5 is unlike the placeholder sizes tested above, so the size alone tells a loaded file
    // from a generated picture.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 7, 5, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 1, 2, 3, 255));
    ASSERT_EQ(IMG_SavePNG(s, (root / "Graphics/Items/real.png").string().c_str()), 0);
    // In a folder of frames the part before the underscore names the animation and the number
    // orders it: walk_0 and walk_1 become two frames of "walk".
    ASSERT_EQ(IMG_SavePNG(s, (root / "Graphics/hero/walk_0.png").string().c_str()), 0);
    ASSERT_EQ(IMG_SavePNG(s, (root / "Graphics/hero/walk_1.png").string().c_str()), 0);
    SDL_FreeSurface(s);
    // The data root is shared by the whole process, so it is kept here and put back at the end;
    // later tests would otherwise look in a deleted folder.
    const auto oldRoot = dataRoot();
    setDataRoot(root);

    TextureRef real = loadTexture("Graphics/Items/real.png");
    EXPECT_FALSE(real->isPlaceholder());
    EXPECT_EQ(real->size(), (Vec2{7, 5}));
    EXPECT_EQ(real->pixel(3, 3), Color::rgba8(1, 2, 3));
    // Asking again gives the very same object, which shows that the file is not decoded a second
    // time.
    EXPECT_EQ(loadTexture("Graphics/Items/real.png").get(), real.get());
    // A missing file is no error to the caller, who gets a placeholder instead of null.
    EXPECT_TRUE(loadTexture("Graphics/Items/absent.png")->isPlaceholder());

    auto hero = loadSpriteFrames("Graphics/hero");
    EXPECT_EQ(hero->frameCount("walk"), 2);
    EXPECT_FALSE(hero->frame("walk", 1)->isPlaceholder());

    int lines = 0;
    // The sink holds a reference to the local counter, so it has to be replaced before this test
    // returns.
    setLogSink([&lines](std::string_view, bool) { ++lines; });
    // One name for each refused form: climbing out at the start, an absolute path, climbing out
    // from the middle, and a backslash.
    for (const char* bad : {"../etc/passwd", "/etc/passwd", "Graphics/../../x.png", "Graphics\\x.png"}) {
        TextureRef t = loadTexture(bad);
        EXPECT_TRUE(t->isPlaceholder()) << bad;
        EXPECT_EQ(t.get(), loadTexture("..").get()) << "one shared stand-in";
        // A refused name gets no entry of its own, so a stream of bad names cannot grow the cache.
        EXPECT_FALSE(isTextureCached(bad));
    }
    setLogSink({});
    // At least one line for each of the four names; the bound is open above because the ".." loads
    // inside the loop may log as well.
    EXPECT_GE(lines, 4);

    // Unused entries go when pruned; held ones stay.
    TextureRef held = loadTexture("Graphics/Items/held.png");
    // The returned reference is dropped at once, leaving the cache as the only holder. Neither
    // file exists, so this also shows that placeholders are cached and pruned by name.
    loadTexture("Graphics/Items/dropped.png");
    pruneTextureCache();
    EXPECT_TRUE(isTextureCached("Graphics/Items/held.png"));
    EXPECT_FALSE(isTextureCached("Graphics/Items/dropped.png"));

    setDataRoot(oldRoot);
    std::filesystem::remove_all(root);
}

TEST(AssetCache, AlphaBoostedCopiesAreCachedPerStep) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 2, 2, 32, SDL_PIXELFORMAT_RGBA32);
    // Alpha 60 is chosen to show both sides of the cap: times 4 gives 240, which still fits, and
    // times 10 gives 600, which is held at 255. The colour channels stay 10, 20, 30 in both.
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 10, 20, 30, 60));
    TextureRef t = Texture::fromSurface("faint", s);
    // A factor of 1 returns the texture itself, so an unboosted draw makes no copy.
    EXPECT_EQ(&t->alphaBoosted(1.0), t.get());
    const Texture& four = t->alphaBoosted(4.0);
    // Factors are rounded to steps, and 4.01 falls on the same one as 4.0. Without that, a slowly
    // changing alpha would create a new copy for nearly every value.
    EXPECT_EQ(&t->alphaBoosted(4.01), &four);
    EXPECT_EQ(four.pixel(0, 0), Color::rgba8(10, 20, 30, 240));
    EXPECT_EQ(t->alphaBoosted(10).pixel(1, 1), Color::rgba8(10, 20, 30, 255));
}

TEST(Placeholders, ThrownAndFiredObjectsAreSmallObjectsInEveryFrame) {
    // The mask gun's shot set matches the comrades' "mask" word, yet its frames are shots, not figures.
    for (const char* set : {"Mask", "Brick", "Shell"}) {
        SpriteAnimation a;
        ASSERT_TRUE(makePlaceholderAnimation(set, "mask", a)) << set;
        // An empty list would let the loop below pass without checking a single frame.
        ASSERT_FALSE(a.frames.empty()) << set;
        for (const TextureRef& f : a.frames) EXPECT_EQ(f->size(), (Vec2{16, 10})) << set;
    }
    SpriteAnimation figure;
    ASSERT_TRUE(makePlaceholderAnimation("comrade", "walking_right", figure));
    // The counterpart to the loop above: a set named for a person still gets the full figure size.
    EXPECT_EQ(figure.frames.front()->size(), (Vec2{40, 56}));
}

TEST(Placeholders, APictureMadeAtItsDrawnSizeKeepsItsLook) {
    // The explicit size replaces the one the name would give, while the kind still follows from
    // the name, so a slide can be made at 514 by 289 and keep its screen look.
    const TextureRef slide = makePlaceholderTexture("Graphics/Slideshow/background17.png", 514, 289);
    EXPECT_EQ(slide->size(), (Vec2{514, 289}));
    EXPECT_EQ(placeholderKind("Graphics/Slideshow/background17.png"), PlaceholderKind::Screen);
}

}  // namespace
}  // namespace rk
