// A small scene drawn frame by frame with the software renderer into a surface: world under the camera, tints
// inherited down the tree, z order, a HUD layer, a clipped viewport, custom drawing, lines, polygons, particles.
#include <gtest/gtest.h>

#include "engine/render/animated_sprite.h"
#include "engine/render/camera_2d.h"
#include "engine/render/canvas_layer.h"
#include "engine/render/custom_draw.h"
#include "engine/render/line_2d.h"
#include "engine/render/nine_patch_rect.h"
#include "engine/render/particles_2d.h"
#include "engine/render/polygon_2d.h"
#include "engine/render/sprite.h"
#include "engine/render/texture_progress.h"
#include "engine/render/viewport_container.h"
#include "render_fixture.h"

namespace rk {
namespace {

using test::Frame;
using test::near;
using test::Rgba;

class CountingDraw : public CustomDraw {
public:
    using CustomDraw::CustomDraw;
    int draws = 0;
    Color color{1, 1, 0};
    void draw(Canvas& c) override {
        ++draws;
        c.drawRect(Rect2(0, 0, 10, 10), color);
    }
};

// A screen-space item like a UI control: a filled 10 x 10 box at its position.
class BoxControl : public ScreenSpaceItem {
public:
    using ScreenSpaceItem::ScreenSpaceItem;
    Vec2 position{};
    Transform2D screenTransform() const override { return Transform2D::make(position, 0, {1, 1}); }
    void draw(Canvas& c) override { c.drawRect(Rect2(0, 0, 10, 10), Color(0, 1, 1)); }
};

Sprite* addSprite(Node* parent, const char* name, Vec2 at, Rgba colour, int size = 20) {
    auto* s = parent->emplaceChild<Sprite>(name);
    s->setTexture(test::solidTexture(size, size, colour));
    s->setPosition(at);
    return s;
}

struct LevelScene : test::RenderFixture {
    ViewportContainer* game = tree.root()->emplaceChild<ViewportContainer>("MainGame");
    Node2D* portal = game->emplaceChild<Node2D>("Portal");
    Node2D* holder = portal->emplaceChild<Node2D>("CameraPosition");
    Camera2D* camera = holder->emplaceChild<Camera2D>("Camera2D");
    CanvasLayer* hud = game->emplaceChild<CanvasLayer>("HUD");

    LevelScene() {
        holder->setPosition({1000, 1000});
        camera->makeCurrent();
    }
    // World point to screen pixel with the camera at (1000, 1000).
    static int sx(double wx) { return static_cast<int>(wx - 1000 + 667); }
    static int sy(double wy) { return static_cast<int>(wy - 1000 + 375); }
};

TEST(Picture, WorldUnderTheCameraWithTintsAndOrder) {
    LevelScene s;
    addSprite(s.portal, "red", {1000, 1000}, {255, 0, 0, 255});
    // Green above blue by z although blue comes later in the tree.
    auto* green = addSprite(s.portal, "green", {1100, 1000}, {0, 255, 0, 255});
    green->setZIndex(1);
    addSprite(s.portal, "blue", {1100, 1000}, {0, 0, 255, 255});
    // A child tinted by the inverse of its parent's tint shows untinted; a plain sibling shows brightened.
    auto* team = s.portal->emplaceChild<Node2D>("team");
    team->setModulate({2, 2, 2});
    team->setPosition({900, 1100});
    auto* inverse = addSprite(team, "inverse", {0, 0}, {100, 100, 100, 255});
    inverse->setModulate({0.5, 0.5, 0.5});
    addSprite(team, "bright", {40, 0}, {100, 100, 100, 255});
    // Self modulate tints the node alone, not its children.
    auto* selfTinted = addSprite(s.portal, "selfTinted", {800, 1100}, {200, 200, 200, 255});
    selfTinted->setSelfModulate({1, 0, 0});
    addSprite(selfTinted, "kid", {40, 0}, {200, 200, 200, 255});

    s.step();
    Frame f(*s.display);
    EXPECT_EQ(f.at(LevelScene::sx(1000), LevelScene::sy(1000)), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(f.at(LevelScene::sx(1100), LevelScene::sy(1000)), (Rgba{0, 255, 0, 255}));
    EXPECT_TRUE(near(f.at(LevelScene::sx(900), LevelScene::sy(1100)), {100, 100, 100, 255}));
    EXPECT_TRUE(near(f.at(LevelScene::sx(940), LevelScene::sy(1100)), {200, 200, 200, 255}));
    EXPECT_EQ(f.at(LevelScene::sx(800), LevelScene::sy(1100)), (Rgba{200, 0, 0, 255}));
    EXPECT_EQ(f.at(LevelScene::sx(840), LevelScene::sy(1100)), (Rgba{200, 200, 200, 255}));
    EXPECT_EQ(f.at(5, 5), (Rgba{0, 0, 0, 255}));
}

TEST(Picture, CameraMovesTheWorldButNotTheHud) {
    LevelScene s;
    addSprite(s.portal, "marker", {1000, 1000}, {255, 255, 255, 255});
    auto* bar = s.hud->emplaceChild<TextureProgress>("healthbar");
    bar->setPosition({10, 10});
    bar->setProgressTexture(test::solidTexture(100, 10, {0, 255, 0, 255}));
    bar->setValue(50);
    s.step();
    {
        Frame f(*s.display);
        EXPECT_EQ(f.at(667, 375), (Rgba{255, 255, 255, 255}));
        EXPECT_EQ(f.at(30, 15), (Rgba{0, 255, 0, 255}));
        EXPECT_EQ(f.at(80, 15), (Rgba{0, 0, 0, 255}));
    }
    s.holder->setPosition({1100, 1000});  // camera right by 100: the world shifts left
    bar->setValue(100);
    bar->setProgressTexture(test::solidTexture(100, 10, {255, 0, 0, 255}));  // swapped at run time
    s.step();
    Frame f(*s.display);
    EXPECT_EQ(f.at(667, 375), (Rgba{0, 0, 0, 255}));
    EXPECT_EQ(f.at(567, 375), (Rgba{255, 255, 255, 255}));
    EXPECT_EQ(f.at(80, 15), (Rgba{255, 0, 0, 255}));
}

// A control under a world node is placed by the nodes above it, as its hit tests are, but not by the camera.
TEST(Picture, ControlsInTheWorldIgnoreTheCamera) {
    LevelScene s;
    auto* anchor = s.portal->emplaceChild<Node2D>("anchor");
    anchor->setPosition({100, 100});
    auto* box = anchor->emplaceChild<BoxControl>("box");
    box->position = {20, 0};
    s.step();
    EXPECT_EQ(s.pixel(125, 105), (Rgba{0, 255, 255, 255}));
    s.holder->setPosition({0, 0});
    s.step();
    EXPECT_EQ(s.pixel(125, 105), (Rgba{0, 255, 255, 255}));
}

// The transform a hit test would use is the one the item is drawn with.
TEST(Picture, ScreenTransformOfMatchesWhatIsDrawn) {
    LevelScene s;
    s.game->setPosition({30, 20});
    auto* unit = addSprite(s.portal, "unit", {1010, 990}, {255, 0, 0, 255}, 4);
    auto* anchor = s.portal->emplaceChild<Node2D>("anchor");
    anchor->setPosition({100, 100});
    auto* box = anchor->emplaceChild<BoxControl>("box");
    box->position = {20, 0};
    s.hud->setOffset({5, 7});
    auto* hudBox = s.hud->emplaceChild<BoxControl>("hudBox");
    hudBox->position = {300, 400};
    s.step();
    Frame f(*s.display);
    for (const CanvasItem* item : {static_cast<const CanvasItem*>(unit), static_cast<const CanvasItem*>(box),
                                   static_cast<const CanvasItem*>(hudBox)}) {
        // Sprites are centred on their origin, boxes hang from it.
        const Vec2 local = item == unit ? Vec2{0, 0} : Vec2{5, 5};
        const Vec2 at = screenTransformOf(item).xform(local);
        const Rgba expected = item == unit ? Rgba{255, 0, 0, 255} : Rgba{0, 255, 255, 255};
        EXPECT_EQ(f.at(static_cast<int>(at.x), static_cast<int>(at.y)), expected) << item->name();
    }
    EXPECT_EQ(screenTransformOf(unit).origin, (Vec2{30 + 10 + 667, 20 - 10 + 375}));
    EXPECT_EQ(screenTransformOf(hudBox).origin, (Vec2{30 + 5 + 300, 20 + 7 + 400}));
}

TEST(Picture, AViewportIsClippedToItsRectangle) {
    test::RenderFixture s;
    auto* box = s.tree.root()->emplaceChild<ViewportContainer>("Minimap");
    box->setPosition({100, 100});
    box->setSize({200, 100});
    addSprite(box, "huge", {0, 0}, {255, 0, 255, 255}, 1000);
    s.step();
    const Rgba in{255, 0, 255, 255}, out{0, 0, 0, 255};
    test::expectPixels(Frame(*s.display),
                       {{150, 150, in}, {299, 199, in}, {301, 150, out}, {150, 201, out}, {50, 50, out}});
}

TEST(Picture, CustomDrawingIsRecordedAndRedrawnOnRequest) {
    test::RenderFixture s;
    auto* fog = s.tree.root()->emplaceChild<CountingDraw>("canvas");
    fog->setPosition({50, 50});
    s.step();
    s.step();
    EXPECT_EQ(fog->draws, 1);
    EXPECT_EQ(s.pixel(55, 55), (Rgba{255, 255, 0, 255}));
    // Moving and tinting replays the recording; only update() draws again.
    fog->setPosition({200, 50});
    fog->setModulate({0, 1, 1});
    s.step();
    EXPECT_EQ(fog->draws, 1);
    EXPECT_EQ(s.pixel(205, 55), (Rgba{0, 255, 0, 255}));
    fog->color = Color(1, 1, 1);
    fog->update();
    s.step();
    EXPECT_EQ(fog->draws, 2);
    EXPECT_EQ(s.pixel(205, 55), (Rgba{0, 255, 255, 255}));
}

TEST(Picture, LinesPolygonsNinePatchesAndParticles) {
    test::RenderFixture s;
    Node* root = s.tree.root();
    auto* rope = root->emplaceChild<Line2D>("Rope1");
    rope->setWidth(6);
    rope->setDefaultColor({1, 1, 1});
    rope->addPoint({100, 100});
    rope->addPoint({200, 100});
    rope->addPoint({200, 200});
    rope->setPointPosition(7, {0, 0});  // out of range: ignored
    auto* cone = root->emplaceChild<Polygon2D>("cone");
    const Vec2 tri[] = {{400, 100}, {500, 100}, {450, 200}};
    cone->setPolygon(tri);
    cone->setColor({0, 0, 1, 1});
    // A 3 x 3 texture with a red centre stretched to 90 x 60 with 1 px margins.
    SDL_Surface* sf = SDL_CreateRGBSurfaceWithFormat(0, 3, 3, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(sf, nullptr, SDL_MapRGBA(sf->format, 0, 255, 0, 255));
    SDL_Rect mid{1, 1, 1, 1};
    SDL_FillRect(sf, &mid, SDL_MapRGBA(sf->format, 255, 0, 0, 255));
    auto* box = root->emplaceChild<NinePatchRect>("bubble");
    box->setTexture(Texture::fromSurface("nine", sf));
    box->setPatchMargins(1, 1, 1, 1);
    box->setSize({90, 60});
    box->setPosition({600, 100});
    // A nine-piece edge the game places itself: a sprite scaled to a pixel size.
    auto* edge = root->emplaceChild<Sprite>("edge");
    edge->setTexture(test::solidTexture(3, 3, {255, 255, 0, 255}));
    edge->setCentered(false);
    edge->setPosition({100, 300});
    edge->setDisplaySize({30, 12});
    auto* sparks = root->emplaceChild<Particles2D>("Particles");
    sparks->setPosition({800, 400});
    sparks->setAmount(16);
    sparks->setOneShot(true);
    sparks->setExplosiveness(1.0);
    sparks->setLifetime(0.5);
    sparks->setInitialVelocity(200);
    sparks->setSpread(180);
    sparks->setGravity({});
    sparks->setScaleAmount(4);
    sparks->setColor({1, 0.5, 0, 1});
    int finished = 0;
    sparks->emissionFinished.connect(nullptr, [&finished] { ++finished; });
    sparks->setEmitting(true);

    s.step();
    {
        Frame f(*s.display);
        const Rgba white{255, 255, 255, 255}, green{0, 255, 0, 255};
        test::expectPixels(f, {
                                  {150, 100, white}, {200, 150, white}, {150, 110, {0, 0, 0, 255}},  // rope
                                  {450, 130, {0, 0, 255, 255}},                                      // cone
                                  {600, 100, green}, {645, 130, {255, 0, 0, 255}}, {689, 159, green},  // box
                                  {129, 311, {255, 255, 0, 255}}, {131, 305, {0, 0, 0, 255}},         // edge
                              });
        int orange = 0;
        for (int y = 380; y < 420; ++y) {
            for (int x = 780; x < 820; ++x) orange += f.at(x, y) == Rgba{255, 128, 0, 255};
        }
        EXPECT_GT(orange, 0);
    }
    EXPECT_TRUE(sparks->emitting());
    EXPECT_EQ(sparks->activeParticleCount(), 16);
    for (int i = 0; i < 40; ++i) s.step();
    EXPECT_FALSE(sparks->emitting());
    EXPECT_TRUE(sparks->isEmissionFinished());
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(sparks->activeParticleCount(), 0);
}

TEST(Picture, PlaceholderFiguresShowTheirSideAndScreenshotsWrite) {
    test::RenderFixture s;
    auto* cop = s.tree.root()->emplaceChild<AnimatedSprite>("cop");
    cop->setFrames("police");
    cop->play("walking_down");
    cop->setPosition({100, 100});
    cop->setScale({3, 3});
    auto* comrade = s.tree.root()->emplaceChild<AnimatedSprite>("comrade");
    comrade->setFrames("comrade");
    comrade->play("walking_down");
    comrade->setPosition({300, 100});
    comrade->setScale({3, 3});
    s.step();
    Frame f(*s.display);
    // The torso sits a little above the centre of the picture.
    const Rgba copTorso = f.at(100 - 3 * 6, 100 - 3 * 4);
    const Rgba comradeTorso = f.at(300 - 3 * 6, 100 - 3 * 4);
    EXPECT_GT(copTorso.b, copTorso.r + 80) << copTorso;
    EXPECT_LT(comradeTorso.r + comradeTorso.g + comradeTorso.b, 100) << comradeTorso;
    const auto file = std::filesystem::temp_directory_path() / "rk_picture_test.png";
    std::filesystem::remove(file);
    EXPECT_TRUE(s.display->saveScreenshot(file));
    EXPECT_GT(std::filesystem::file_size(file), 100u);
}

// A labelled placeholder is symmetric but for its label, so a mirrored or upside-down draw that keeps the label
// upright paints exactly the pixels of the plain draw.
TEST(Picture, PlaceholderLabelsStayReadableOnFlippedAndTurnedSprites) {
    test::RenderFixture f;
    struct Case {
        bool flipH, flipV;
        double degrees;
    };
    const Case cases[] = {{true, false, 0}, {false, true, 0}, {true, true, 0}, {false, false, 180}, {true, false, 180}};
    auto* plain = f.tree.root()->emplaceChild<Sprite>("plain");
    plain->setTexture("Graphics/mutualaid.png");
    plain->setPosition({100, 100});
    plain->setScale({2, 2});
    std::vector<Sprite*> turned;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        auto* s = f.tree.root()->emplaceChild<Sprite>("turned" + std::to_string(i));
        s->setTexture("Graphics/mutualaid.png");
        s->setPosition({300.0 + 150.0 * static_cast<double>(i), 100});
        s->setScale({2, 2});
        s->setFlipH(cases[i].flipH);
        s->setFlipV(cases[i].flipV);
        s->setRotationDegrees(cases[i].degrees);
        turned.push_back(s);
    }
    f.step();
    Frame frame(*f.display);
    int labelPixels = 0;
    for (std::size_t i = 0; i < turned.size(); ++i) {
        int differ = 0;
        for (int y = 60; y < 140; ++y) {
            for (int x = 44; x < 156; ++x) {
                const Rgba a = frame.at(x, y), b = frame.at(x + 200 + 150 * static_cast<int>(i), y);
                differ += near(a, b, 3) ? 0 : 1;
                if (i == 0 && !(a == frame.at(100, 64))) ++labelPixels;
            }
        }
        EXPECT_EQ(differ, 0) << "case " << i;
    }
    EXPECT_GT(labelPixels, 50);  // the label is drawn at all
}

}  // namespace
}  // namespace rk
