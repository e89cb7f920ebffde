// Label layout sizes and RichTextLabel markup, measured with the real fonts.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/render/canvas.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/line_edit.h"
#include "engine/ui/rich_text_label.h"

namespace rk {
namespace {

// The cases take in empty text and a trailing line break, where a label that counted lines
// differently from measureText would get another height.
TEST(Label, MinimumSizeIsTheTextBlock) {
    struct Case {
        const char* text;
        bool mono;
        int size;
    };
    const Case cases[] = {
        {"LOOTED CASH: 0", false, 16}, {"one\nlonger second line\nthree", false, 22},
        {"", false, 16},               {"col0                   col23", true, 18},
        {"trailing\n", true, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Label l;
        l.setText(c.text);
        l.setMono(c.mono);
        l.setFontSize(c.size);
        const FontFace face = c.mono ? FontFace::Mono : FontFace::Sans;
        const Vec2 expected = measureText(c.text, face, c.size);
        EXPECT_EQ(l.minimumSize(), expected);
        EXPECT_DOUBLE_EQ(l.minimumSize().y, l.lineCount() * lineHeight(face, c.size));
        // The control never shrinks below its text.
        EXPECT_EQ(l.size(), expected);
    }
}

// Two breaks give three lines, and the widest stands in the middle, so taking the first or last
// line's width would fail.
TEST(Label, LinesCountBreaksAndTheWidestLineSetsTheWidth) {
    Label l;
    l.setText("a\nbbbbbbbb\ncc");
    EXPECT_EQ(l.lineCount(), 3);
    Label widest;
    widest.setText("bbbbbbbb");
    EXPECT_DOUBLE_EQ(l.minimumSize().x, widest.minimumSize().x);
    EXPECT_DOUBLE_EQ(l.minimumSize().y, 3 * widest.minimumSize().y);
}

TEST(Label, MonoColumnsLineUpAndSizesFollowChanges) {
    Label one, many;
    one.setMono(true);
    many.setMono(true);
    one.setText("x");
    many.setText(std::string(23, 'x'));
    // The tolerance covers the whole run, so the drift per character must stay under 1/23, about
    // 0.04.
    EXPECT_NEAR(many.minimumSize().x, 23 * one.minimumSize().x, 1.0);

    Label l;
    l.setText("short");
    const double before = l.minimumSize().x;
    l.setText("a good deal longer");
    EXPECT_GT(l.minimumSize().x, before);
    l.setFontSize(32);
    EXPECT_GT(l.minimumSize().y, lineHeight(FontFace::Sans, 16));
    // A larger custom minimum or size wins over the text.
    l.setCustomMinimumSize({2000, 1});
    EXPECT_EQ(l.size().x, 2000);
    l.setSize({3000, 500});
    // Larger than both the text and the custom minimum on each axis, so the set size is kept
    // exactly.
    EXPECT_EQ(l.size(), Vec2(3000, 500));
}

TEST(Label, TakesNoPointerInputByDefault) {
    EXPECT_EQ(Label().mouseFilter(), MouseFilter::Ignore);
    EXPECT_EQ(RichTextLabel().mouseFilter(), MouseFilter::Ignore);
    EXPECT_EQ(Button().mouseFilter(), MouseFilter::Stop);
}

TEST(RichTextLabel, MarkupGivesCentringAndAWave) {
    struct Case {
        const char* markup;
        const char* shown;
        bool centered;
        int waves;
        // Offsets into the shown text, after tags are taken out, with end one past the last
        // character: the line break in the first case is 0, so its wave runs from 1 to 17.
        std::size_t begin, end;
        double amp, freq;
    };
    // Missing or unreadable wave values fall back to amplitude 50 and frequency 10. An unclosed
    // wave runs to the end of the text, an empty one leaves no entry, and tags other than center
    // and wave stay visible as text.
    const Case cases[] = {
        {"\n[center][wave amp=50 freq=10]LEVEL COMPLETE!![/wave][/center]", "\nLEVEL COMPLETE!!", true, 1, 1, 17, 50,
         10},
        {"[wave freq=3]ab[/wave]cd", "abcd", false, 1, 0, 2, 50, 3},
        {"x[wave amp=20]unclosed", "xunclosed", false, 1, 1, 9, 20, 10},
        {"[b]bold[/b] [url=x]y[/url]", "[b]bold[/b] [url=x]y[/url]", false, 0, 0, 0, 0, 0},
        {"[wave amp=oops]w[/wave]", "w", false, 1, 0, 1, 50, 10},
        {"open [ bracket", "open [ bracket", false, 0, 0, 0, 0, 0},
        {"[wave][/wave]", "", false, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.markup);
        RichTextLabel r;
        r.setMarkup(c.markup);
        EXPECT_EQ(r.text(), c.shown);
        EXPECT_EQ(r.centered(), c.centered);
        ASSERT_EQ(r.waves().size(), static_cast<std::size_t>(c.waves));
        // Without a wave there is no element 0 to read below.
        if (c.waves == 0) continue;
        EXPECT_EQ(r.waves()[0].begin, c.begin);
        EXPECT_EQ(r.waves()[0].end, c.end);
        EXPECT_EQ(r.waves()[0].amplitude, c.amp);
        EXPECT_EQ(r.waves()[0].frequency, c.freq);
    }
}

TEST(RichTextLabel, PlainTextIsShownAsItStands) {
    RichTextLabel r;
    // Sets centring and a wave first, so that the checks below also prove that setText clears what
    // earlier markup left behind.
    r.setMarkup("[center][wave]hi[/wave][/center]");
    const std::string outside = "[center][wave amp=9999]pwned[/wave]";
    r.setText(outside);
    EXPECT_EQ(r.text(), outside);
    EXPECT_FALSE(r.centered());
    EXPECT_TRUE(r.waves().empty());
}

TEST(RichTextLabel, TheWaveMovesWithTimeWithinItsAmplitude) {
    RichTextLabel r;
    r.setMarkup("[wave amp=50 freq=10]WAVE[/wave]");
    // Refers into the label's own list, so the markup must not be set again while it is in use;
    // process only moves time on.
    const auto& w = r.waves()[0];
    double lo = 1e9, hi = -1e9;
    const double first = r.waveOffset(w, 0);
    for (int f = 0; f < 120; ++f) {
        r.process(1.0 / 60);
        lo = std::min(lo, r.waveOffset(w, 0));
        hi = std::max(hi, r.waveOffset(w, 0));
    }
    // The peak is a tenth of the markup's amplitude: 50 gives 5.0. Sampling at 60 steps a second
    // need not land on the peak itself, hence the slack of 0.1.
    EXPECT_NEAR(hi, 5.0, 0.1);
    EXPECT_NEAR(lo, -5.0, 0.1);
    EXPECT_DOUBLE_EQ(first, 0.0);
    // Characters further along the line are at another phase.
    EXPECT_NE(r.waveOffset(w, 0), r.waveOffset(w, 40));
    EXPECT_NEAR(r.elapsed(), 2.0, 1e-9);
}

TEST(RichTextLabel, ContentSizeCoversEveryLine) {
    RichTextLabel r;
    r.setMarkup("\n[center]LEVEL COMPLETE!![/center]");
    const Vec2 s = r.contentSize();
    // The leading break counts as an empty first line, and the centring tags must add no width.
    EXPECT_EQ(s, measureText("\nLEVEL COMPLETE!!", FontFace::Sans, 16));
}

TEST(TextControls, ButtonsAndFieldsAreAtLeastOneLineHigh) {
    Button b;
    b.setText("Resume");
    EXPECT_DOUBLE_EQ(b.minimumSize().x, measureText("Resume", FontFace::Sans, 16).x + 2 * Button::kPadding);
    LineEdit e;
    e.setFontSize(22);
    e.setMono(true);
    // No size or text is given, so the height is one line of the mono face plus the padding above
    // and below.
    EXPECT_DOUBLE_EQ(e.size().y, lineHeight(FontFace::Mono, 22) + 2 * LineEdit::kPadding);
}

}  // namespace
}  // namespace rk
