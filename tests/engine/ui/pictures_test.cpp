// Controls drawn with the software renderer into a surface: alignment, masking, the wave, panels and pictures.
#include <gtest/gtest.h>

#include <SDL.h>

#include <vector>

#include "engine/core/scene_tree.h"
#include "engine/render/canvas_layer.h"
#include "support/picture_support.h"
#include "engine/render/renderer.h"
#include "engine/render/text.h"
#include "engine/ui/label.h"
#include "engine/ui/line_edit.h"
#include "engine/ui/panel.h"
#include "engine/ui/rich_text_label.h"
#include "engine/ui/ui_service.h"

namespace rk {
namespace {

using test::Frame;
using test::Rgba;

// Draws controls into an offscreen display and reads the pixels back to check text alignment,
// wrapping, masking, the wave and filled shapes. Most tests hold a control outside any tree and
// draw it through drawControl, which sets the transform and tint on the canvas before the control
// draws itself. They flush the canvas before a Frame reads it, and close the display frame only
// after the pixels are taken. The last test gives a whole tree to the Renderer instead and
// compares the picture with hit tests.
void drawControl(Canvas& canvas, Control& c) {
    canvas.setTransform(c.globalTransform());
    canvas.setTint(c.inheritedModulate() * c.selfModulate());
    c.draw(canvas);
}

// Bounding box of the bright pixels inside `area`.
struct Ink {
    // The bounds start inside out, so the first bright pixel replaces all four. They mean nothing
    // while count is zero, so ask any() before using them.
    int minX = 1 << 30, maxX = -1, minY = 1 << 30, maxY = -1;
    long count = 0;
    long sumY = 0;
    bool any() const { return count > 0; }
};
// Scans the area with its right and bottom edges left out and fractions cut off. Only the red
// channel is tested, so it finds light text on black but would miss pure green or blue, and the
// faint edge pixels of smoothed glyphs do not count.
Ink inkIn(const Frame& f, Rect2 area) {
    Ink ink;
    for (int y = static_cast<int>(area.position.y); y < static_cast<int>(area.end().y); ++y) {
        for (int x = static_cast<int>(area.position.x); x < static_cast<int>(area.end().x); ++x) {
            if (f.at(x, y).r < 128) continue;
            ink.minX = std::min(ink.minX, x);
            ink.maxX = std::max(ink.maxX, x);
            ink.minY = std::min(ink.minY, y);
            ink.maxY = std::max(ink.maxY, y);
            ++ink.count;
            ink.sumY += y;
        }
    }
    return ink;
}

// Copies the area row by row in a fixed order, so two captures of the same area can be compared
// with ==.
std::vector<Rgba> pixels(const Frame& f, Rect2 area) {
    std::vector<Rgba> out;
    for (int y = static_cast<int>(area.position.y); y < static_cast<int>(area.end().y); ++y) {
        for (int x = static_cast<int>(area.position.x); x < static_cast<int>(area.end().x); ++x) {
            out.push_back(f.at(x, y));
        }
    }
    return out;
}

TEST(UiPictures, LabelLinesAlignWithinTheControl) {
    auto d = test::offscreenDisplay();
    const Rect2 box{100, 100, 400, 60};
    for (TextAlign align : {TextAlign::Left, TextAlign::Center, TextAlign::Right}) {
        Label l;
        l.setRect(box);
        // The two lines differ in width, so an alignment applied to the block as a whole instead
        // of to each line would fail for the shorter one.
        l.setText("MMMM\nMM");
        l.setFontSize(20);
        l.setAlign(align);
        d->beginFrame(Color::black());
        drawControl(d->canvas(), l);
        d->canvas().flush();
        Frame f(*d);
        const double lh = lineHeight(FontFace::Sans, 20);
        const Ink first = inkIn(f, {box.position, {box.size.x, lh}});
        const Ink second = inkIn(f, {box.position + Vec2(0, lh), {box.size.x, lh}});
        ASSERT_TRUE(first.any() && second.any());
        // The box runs from x 100 to 500 with its middle at 300. The few pixels of slack allow for
        // the blank margin that glyphs carry at their sides.
        switch (align) {
            case TextAlign::Left:
                EXPECT_LE(first.minX, 104);
                EXPECT_LE(second.minX, 104);
                break;
            case TextAlign::Center:
                EXPECT_NEAR((first.minX + first.maxX) / 2.0, 300, 2.5);
                EXPECT_NEAR((second.minX + second.maxX) / 2.0, 300, 2.5);
                break;
            case TextAlign::Right:
                EXPECT_GE(first.maxX, 495);
                EXPECT_GE(second.maxX, 495);
                break;
        }
        d->endFrame();
    }
}

TEST(UiPictures, AnAutowrappedLabelBreaksAtWordsAndDrawsInsideItsControl) {
    auto d = test::offscreenDisplay();
    const Rect2 box{100, 100, 260, 200};
    Label l;
    l.setRect(box);
    l.setFontSize(20);
    l.setAutowrap(true);
    l.setText("Careful with this delicious mix of destruction and liberation\nand a Supercalifragilisticexpialidocious");
    // Every word kept, in order, each line within the width, the hand-made break kept.
    const std::string shown = l.shownText();
    std::string joined = shown;
    // Turning breaks into spaces makes the search independent of where the lines were wrapped. The
    // text searched for stops before the last long word, which may have to be split to fit.
    for (char& c : joined) c = c == '\n' ? ' ' : c;
    EXPECT_NE(joined.find("Careful with this delicious mix of destruction and liberation and a "), std::string::npos)
        << shown;
    std::size_t start = 0;
    int lines = 0;
    // Using <= lets a final empty line be measured too. For "ab\nc", of size 4, start goes 0, 3, 5
    // and the loop ends after two lines.
    while (start <= shown.size()) {
        std::size_t end = shown.find('\n', start);
        if (end == std::string::npos) end = shown.size();
        EXPECT_LE(measureLine(std::string_view(shown).substr(start, end - start), FontFace::Sans, 20), box.size.x)
            << shown.substr(start, end - start);
        ++lines;
        start = end + 1;
    }
    EXPECT_GE(lines, 5);
    EXPECT_LE(l.minimumSize().x, box.size.x);
    d->beginFrame(Color::black());
    drawControl(d->canvas(), l);
    d->canvas().flush();
    Frame f(*d);
    // The strip starts at x 361, one pixel past the box's right edge at 360, and covers the full
    // height of the screen.
    const Ink outside = inkIn(f, {box.end().x + 1, 0, 400, 750});
    EXPECT_FALSE(outside.any()) << "ink right of the label";
    // Without this, a label that drew nothing would pass the check above.
    EXPECT_TRUE(inkIn(f, box).any());
    d->endFrame();
}

TEST(UiPictures, ASecretFieldDrawsOnlyTheMask) {
    auto d = test::offscreenDisplay();
    const Rect2 box{50, 50, 300, 30};
    // Each call builds a new field, so two captures can differ only through the text and the
    // secret flag.
    const auto draw = [&](std::string_view text, bool secret) {
        LineEdit e;
        e.setRect(box);
        e.setSecret(secret);
        e.setText(text);
        d->beginFrame(Color::black());
        drawControl(d->canvas(), e);
        d->canvas().flush();
        Frame f(*d);
        auto px = pixels(f, box);
        d->endFrame();
        return px;
    };
    const auto secret = draw("hunter2", true);
    // Seven characters against seven asterisks. The comparison after it shows that the picture
    // does depend on the text, so this match is not just two blank fields.
    EXPECT_EQ(secret, draw("*******", false));
    EXPECT_NE(secret, draw("hunter2", false));
}

TEST(UiPictures, TheWaveMovesItsCharactersAndLeavesPlainTextStill) {
    auto d = test::offscreenDisplay();
    const Rect2 box{0, 100, 1334, 80};
    // Reaches 20 pixels above and below the box, so characters that the wave carries out of it are
    // still captured.
    const Rect2 area{0, 80, 1334, 120};
    const auto frame = [&](RichTextLabel& r, Ink* ink = nullptr) {
        d->beginFrame(Color::black());
        drawControl(d->canvas(), r);
        d->canvas().flush();
        Frame f(*d);
        if (ink) *ink = inkIn(f, area);
        auto px = pixels(f, area);
        d->endFrame();
        return px;
    };
    const auto advance = [](RichTextLabel& r, int frames) {
        for (int i = 0; i < frames; ++i) r.process(1.0 / 60);
    };
    RichTextLabel wave, still, one;
    for (RichTextLabel* r : {&wave, &still, &one}) {
        r->setRect(box);
        r->setFontSize(40);
    }
    wave.setMarkup("[center][wave amp=50 freq=10]LEVEL COMPLETE!![/wave][/center]");
    still.setMarkup("[center]LEVEL COMPLETE!![/center]");
    const auto wave0 = frame(wave), still0 = frame(still);
    // Both labels get the same 8/60 s, so the still one shows that passing time alone changes
    // nothing.
    advance(wave, 8);
    advance(still, 8);
    EXPECT_NE(frame(wave), wave0);
    EXPECT_EQ(frame(still), still0);

    // One waving character at the line start rises and falls by amplitude / 10 pixels.
    one.setMarkup("[wave amp=50 freq=10]I[/wave]");
    Ink at0, later;
    // This label has not been advanced yet, so the capture shows the letter at time zero, where
    // the sine is 0.
    frame(one, &at0);
    advance(one, 9);  // 10 x 0.15 s: the sine is near its top
    frame(one, &later);
    ASSERT_TRUE(at0.any() && later.any());
    // 9/60 s times 10 is 1.5, whose sine is about 0.997, so the letter's top should sit about 4.99
    // pixels lower; y grows downwards. One pixel of slack covers rounding.
    EXPECT_NEAR(later.minY - at0.minY, 5.0 * std::sin(1.5), 1.0);
}

TEST(UiPictures, PanelsColourRectsAndPicturesFillTheirRectangles) {
    auto d = test::offscreenDisplay();
    d->beginFrame(Color::black());
    Panel p;
    p.setRect({10, 10, 100, 100});
    PanelStyle style;
    style.background = Color(0, 1, 0);
    style.border = Color(0, 0, 1);
    style.borderWidth = 2;
    p.setStyle(style);
    drawControl(d->canvas(), p);

    ColorRect c;
    c.setRect({200, 10, 50, 50});
    c.setColor(Color(1, 1, 0));
    // Scaling grows the square from its top left corner, so it covers x 200 to 299 and y 10 to
    // 109.
    c.setScale({2, 2});
    drawControl(d->canvas(), c);

    SDL_Surface* red = SDL_CreateRGBSurfaceWithFormat(0, 20, 10, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(red, nullptr, SDL_MapRGBA(red->format, 255, 0, 0, 255));
    TextureRect t;
    t.setTexture(Texture::fromSurface("test/red", red));
    t.setExpand(true);
    t.setStretch(TextureRect::Stretch::KeepCentered);
    t.setRect({400, 10, 100, 100});
    drawControl(d->canvas(), t);
    d->canvas().flush();

    Frame f(*d);
    EXPECT_EQ(f.at(60, 60), (Rgba{0, 255, 0, 255}));
    // Column 10 is the panel's outermost one, within the 2 pixel border.
    EXPECT_EQ(f.at(10, 60), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(f.at(299, 109), (Rgba{255, 255, 0, 255}));  // 50 x 2 wide and high
    EXPECT_EQ(f.at(301, 60), (Rgba{0, 0, 0, 255}));
    // The box's centre is (450, 60), so the picture covers x 440 to 459 and y 55 to 64. The two
    // black points after this lie just left of it and just above it, which shows that it was not
    // stretched to fill the box.
    EXPECT_EQ(f.at(450, 60), (Rgba{255, 0, 0, 255}));  // a 20 x 10 picture centred in the box
    EXPECT_EQ(f.at(435, 60), (Rgba{0, 0, 0, 255}));
    EXPECT_EQ(f.at(450, 50), (Rgba{0, 0, 0, 255}));
    d->endFrame();
}

TEST(UiPictures, TheRendererDrawsControlsWhereTheyTakePresses) {
    auto d = test::offscreenDisplay(2668, 1500);
    SceneTree tree;
    auto* hud = tree.root()->emplaceChild<CanvasLayer>("hud");
    auto* panel = hud->emplaceChild<Panel>("panel");
    panel->setRect({100, 100, 200, 200});
    PanelStyle style;
    style.background = Color(0, 0, 1);
    style.borderWidth = 0;
    panel->setStyle(style);
    auto* swatch = panel->emplaceChild<ColorRect>("swatch");
    // Placed inside the panel, so on the design screen the swatch covers 110 to 129 both ways. Of
    // the points tested, 115 is in it, 135 is in the panel alone and 95 is outside both.
    swatch->setRect({10, 10, 20, 20});
    swatch->setColor(Color(1, 0, 0));
    Renderer renderer(*d);
    d->beginFrame(Color::black());
    renderer.drawTree(tree, d->canvas());
    Frame f(*d);
    // Window pixels: the design screen is drawn at twice its size.
    EXPECT_EQ(f.at(2 * 115, 2 * 115), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(f.at(2 * 135, 2 * 135), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(f.at(2 * 95, 2 * 95), (Rgba{0, 0, 0, 255}));
    // Hit tests take design coordinates, so the same points are given here without the doubling.
    EXPECT_EQ(UiService::of(tree).controlAt({115, 115}), swatch);
    EXPECT_EQ(UiService::of(tree).controlAt({135, 135}), panel);
    d->endFrame();
}

}  // namespace
}  // namespace rk
