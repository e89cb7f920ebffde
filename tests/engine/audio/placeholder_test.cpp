// Placeholder sounds: shapes by keyword, known lengths, determinism, and samples that are audible and in range.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "audio_test_support.h"
#include "engine/audio/audio_server.h"
#include "engine/audio/placeholder_sound.h"

namespace rk {
namespace {

std::vector<float> render(std::string_view name, int rate) {
    PlaceholderRecipe recipe = placeholderRecipe(name);
    std::vector<float> out(placeholderFrames(recipe, rate));
    synthesizePlaceholder(recipe, rate, out);
    return out;
}

TEST(Placeholder, ShapesFollowTheNamesKeywords) {
    struct Case {
        const char* name;
        SoundShape shape;
    };
    // Some rows pin down precedence and fallback: the Music folder outranks the keyword in
    // "Music/explosion.ogg", "HURT1.WAV" shows that case is ignored, and "mystery" matches no
    // keyword and becomes a blip.
    const Case cases[] = {
        {"Sounds/explosion1.wav", SoundShape::Explosion},
        {"Sounds/brickexplode2.wav", SoundShape::Explosion},
        {"Sounds/nuke1.ogg", SoundShape::Explosion},
        {"Sounds/windowbreak4.wav", SoundShape::Glass},
        {"Sounds/shieldclash3.wav", SoundShape::Glass},
        {"Sounds/laser 2 small.wav", SoundShape::Laser},
        {"Sounds/steps14.wav", SoundShape::Step},
        {"Sounds/newsounds/rt - water.wav", SoundShape::Spray},
        {"Sounds/swat_siren.wav", SoundShape::Siren},
        {"Sounds/newsounds/truck - horn 1.wav", SoundShape::Siren},
        {"Sounds/newsounds/ta - move 2.wav", SoundShape::Engine},
        {"Sounds/get_item.wav", SoundShape::Pickup},
        {"Sounds/newsounds/legion - stab3.wav", SoundShape::Hit},
        {"Sounds/HURT1.WAV", SoundShape::Hit},
        {"Sounds/tharvel yell 1.ogg", SoundShape::Voice},
        {"Sounds/chud die7.wav", SoundShape::Voice},
        {"Sounds/newsounds/copdog awake 2.wav", SoundShape::Voice},
        {"Sounds/mystery.wav", SoundShape::Blip},
        {"Music/level3.ogg", SoundShape::Music},
        {"Music/explosion.ogg", SoundShape::Music},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(placeholderRecipe(c.name).shape, c.shape) << c.name;
    }
}

TEST(Placeholder, LengthsAreKnownWholeMillisecondsAndBounded) {
    const char* effects[] = {"Sounds/explosion1.wav", "Sounds/steps1.wav", "Sounds/hurt2.wav",
                             "Sounds/newsounds/ta - move 1.wav", "Sounds/text.wav", "Sounds/boss.ogg", "Sounds/x"};
    for (const char* name : effects) {
        SCOPED_TRACE(name);
        PlaceholderRecipe s = placeholderRecipe(name);
        EXPECT_GT(s.length, 0.05);
        EXPECT_LE(s.length, 2.5);
        // A length in whole milliseconds leaves no fraction after scaling by 1000; the tolerance
        // only absorbs floating-point error.
        EXPECT_NEAR(s.length * 1000, std::round(s.length * 1000), 1e-6);
        // The frame count is the length times the rate, rounded to the nearest frame: 0.25 s at
        // 44100 Hz is 11025 frames.
        EXPECT_EQ(placeholderFrames(s, 44100), static_cast<std::size_t>(std::llround(s.length * 44100)));
        EXPECT_EQ(placeholderFrames(s, 22050), static_cast<std::size_t>(std::llround(s.length * 22050)));
    }
    // Music: loops of whole bars, a few seconds to tens of seconds.
    for (const char* name : {"Music/level1.ogg", "Music/level2.ogg", "Music/theme.ogg", "Music/intro.ogg",
                             "Music/vostrelboss.ogg", "Music/zelviksong.ogg", "Music/epilogue.ogg"}) {
        SCOPED_TRACE(name);
        PlaceholderRecipe s = placeholderRecipe(name);
        EXPECT_GE(s.length, 4.0);
        EXPECT_LE(s.length, 40.0);
        // Four beats to a bar, rounded to the millisecond: 7 bars at 110 bpm would be 7 * 240 /
        // 110 = 15.2727 s, so 15.273.
        EXPECT_NEAR(s.length, std::round(s.bars * 4 * 60.0 / s.bpm * 1000) / 1000, 1e-9);
    }
    // The null back end reports the same lengths without making samples.
    AudioServer::setDefaultBackend(AudioBackendKind::Null);
    // The empty data folder makes both loads fall back to placeholders. Declared before the tree,
    // it also outlives it.
    test::TempDataDir data;
    SceneTree tree;
    AudioServer& audio = tree.service<AudioServer>();
    EXPECT_EQ(audio.load("Sounds/hurt2.wav").length(), placeholderRecipe("Sounds/hurt2.wav").length);
    EXPECT_EQ(audio.load("Music/theme.ogg").length(), placeholderRecipe("Music/theme.ogg").length);
    EXPECT_EQ(audio.samplesMade(), 0u);
}

TEST(Placeholder, TheSameNameAlwaysGivesTheSameSamples) {
    for (const char* name : {"Sounds/windowbreak1.wav", "Sounds/chud die3.wav", "Music/level5.ogg"}) {
        SCOPED_TRACE(name);
        // Two separate renders must match sample for sample, with no tolerance.
        EXPECT_EQ(render(name, 22050), render(name, 22050));
    }
    // Variants of one set differ from each other.
    EXPECT_NE(render("Sounds/lasertag1.wav", 22050), render("Sounds/lasertag2.wav", 22050));
    // Compares the seeds alone, so no music needs to be rendered.
    EXPECT_NE(placeholderRecipe("Music/level1.ogg").seed, placeholderRecipe("Music/level2.ogg").seed);
}

TEST(Placeholder, SamplesAreAudibleInRangeAndStartAndEndQuiet) {
    const char* names[] = {"Sounds/explosion1.wav", "Sounds/windowbreak1.wav", "Sounds/laser 1 small.wav",
                           "Sounds/steps2.wav", "Sounds/spray1.wav", "Sounds/swat_siren.wav",
                           "Sounds/newsounds/ta - move 1.wav", "Sounds/get_item.wav", "Sounds/hurt1.wav",
                           "Sounds/tharvel yell 2.ogg", "Sounds/mystery.wav", "Music/level9.ogg"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        std::vector<float> s = render(name, 44100);
        // Stops here on an empty buffer, since `front()`, `back()` and the division by the size
        // below need at least one sample.
        ASSERT_FALSE(s.empty());
        double energy = 0.0;
        float peak = 0.0f;
        for (float v : s) {
            // Checked first because a NaN would slip past `std::max`, which keeps the old peak
            // when the comparison is false.
            ASSERT_TRUE(std::isfinite(v));
            peak = std::max(peak, std::abs(v));
            energy += static_cast<double>(v) * v;
        }
        EXPECT_LE(peak, 0.71f);
        EXPECT_GT(peak, 0.5f);
        // The root mean square catches near-silent sounds that the peak misses: a single 0.6 spike
        // in 44100 samples gives about 0.003 and fails.
        EXPECT_GT(std::sqrt(energy / s.size()), 0.01);
        // The first sample must be exactly zero, while the last may still be fading, below 0.01.
        EXPECT_EQ(s.front(), 0.0f);
        EXPECT_LT(std::abs(s.back()), 0.01f);
    }
}

}  // namespace
}  // namespace rk
