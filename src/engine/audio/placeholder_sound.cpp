// Placeholder synthesis: keyword-shaped effects and seeded music loops, all from a name and a private PRNG.
#include "engine/audio/placeholder_sound.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace rk {

namespace {

// Turns a sound's name into mono samples in two stages that share only a PlaceholderRecipe.
// placeholderRecipe hashes the name into a seed, picks a shape by prefix or keyword and draws a
// length; placeholderFrames then tells the caller how large a buffer that needs.
// synthesizePlaceholder starts a fresh generator from the same seed, lets one shape function write
// raw samples, and has normalise scale them and fade the edges. Every random choice comes from one
// Rng passed by reference, so adding, dropping or reordering a draw changes all later ones and
// with them the sound a name gives.
constexpr double kTwoPi = 6.283185307179586;

// splitmix64: small, fast and the same on every platform (std distributions are not).
struct Rng {
    std::uint64_t state;
    std::uint64_t next() {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Keeps the top 53 bits, as many as a double holds exactly, so the largest result is 1 - 2^-53
    // and never rounds up to 1.
    double uniform() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }  // [0, 1)
    double range(double lo, double hi) { return lo + (hi - lo) * uniform(); }
    // Both ends are included: intRange(0, 3) takes next() % 4. Needs hi >= lo, since hi == lo - 1
    // would divide by zero.
    int intRange(int lo, int hi) { return lo + static_cast<int>(next() % static_cast<std::uint64_t>(hi - lo + 1)); }
    double noise() { return uniform() * 2.0 - 1.0; }
};

// Sine by table: synthesis runs a few oscillators per sample and must stay cheap for long music loops.
class SineTable {
public:
    // Fills kSize + 1 entries; the last repeats the start of the turn, so interpolation can read
    // table_[i + 1] at i = 4095 without wrapping.
    SineTable() {
        for (std::size_t i = 0; i <= kSize; ++i) table_[i] = static_cast<float>(std::sin(kTwoPi * i / kSize));
    }
    // `cycles` is the phase in whole turns.
    double operator()(double cycles) const {
        double f = cycles * kSize;
        // Moves a negative phase into the first turn, because converting a negative double to an
        // unsigned integer is undefined. For -0.25 turns, f goes from -1024 to 3072, which reads
        // -1. A positive phase of 1.25 turns gives 5120, and the mask below brings it to entry
        // 1024, which reads 1.
        if (f < 0.0) f -= std::floor(f / kSize) * kSize;
        const auto whole = static_cast<std::uint64_t>(f);
        const double frac = f - static_cast<double>(whole);
        const std::size_t i = whole & (kSize - 1);
        return table_[i] + (table_[i + 1] - table_[i]) * frac;
    }

private:
    static constexpr std::size_t kSize = 4096;  // a power of two, so wrapping is a mask
    std::array<float, kSize + 1> table_{};
};

// Filled during static initialisation and only read afterwards. Synthesis must not be run from
// another file's static initialiser, where the table may still be all zeros.
const SineTable sine;

// One keyword and what it implies. The word is sought anywhere in a lower-cased stem, so it must
// be lower case itself; the lengths are in seconds.
struct KeywordRule {
    std::string_view word;
    SoundShape shape;
    double minLength;
    double maxLength;
};

// First match wins, so the more telling words come first ("brickexplode" is an explosion, "truck - horn" a siren).
constexpr KeywordRule kRules[] = {
    {"explo", SoundShape::Explosion, 0.9, 1.6},  {"nuke", SoundShape::Explosion, 1.2, 1.8},
    {"boom", SoundShape::Explosion, 0.9, 1.4},   {"bomb", SoundShape::Explosion, 0.8, 1.2},
    {"tank", SoundShape::Explosion, 0.5, 0.8},   {"glass", SoundShape::Glass, 0.45, 0.8},
    {"window", SoundShape::Glass, 0.45, 0.8},    {"break", SoundShape::Glass, 0.45, 0.8},
    {"shatter", SoundShape::Glass, 0.45, 0.8},   {"clash", SoundShape::Glass, 0.3, 0.5},
    {"laser", SoundShape::Laser, 0.18, 0.32},    {"step", SoundShape::Step, 0.06, 0.10},
    {"water", SoundShape::Spray, 1.2, 1.6},      {"hose", SoundShape::Spray, 1.2, 1.6},
    {"spray", SoundShape::Spray, 0.35, 0.7},     {"pepper", SoundShape::Spray, 0.35, 0.7},
    {"siren", SoundShape::Siren, 0.9, 1.5},      {"horn", SoundShape::Siren, 0.5, 0.9},
    {"alarm", SoundShape::Siren, 0.9, 1.5},      {"boss", SoundShape::Siren, 1.0, 1.6},
    {"move", SoundShape::Engine, 1.6, 2.4},      {"engine", SoundShape::Engine, 1.6, 2.4},
    {"background", SoundShape::Engine, 1.6, 2.4}, {"drone", SoundShape::Engine, 1.2, 2.0},
    {"item", SoundShape::Pickup, 0.25, 0.45},    {"pickup", SoundShape::Pickup, 0.25, 0.45},
    {"score", SoundShape::Pickup, 0.25, 0.45},   {"nyan", SoundShape::Pickup, 0.35, 0.6},
    {"party", SoundShape::Pickup, 0.35, 0.6},    {"text", SoundShape::Pickup, 0.08, 0.12},
    {"coin", SoundShape::Pickup, 0.25, 0.45},    {"hit", SoundShape::Hit, 0.14, 0.3},
    {"hurt", SoundShape::Hit, 0.14, 0.3},        {"slap", SoundShape::Hit, 0.14, 0.3},
    {"stab", SoundShape::Hit, 0.14, 0.3},        {"smack", SoundShape::Hit, 0.14, 0.3},
    {"punch", SoundShape::Hit, 0.14, 0.3},       {"attack", SoundShape::Hit, 0.18, 0.35},
    {"shoot", SoundShape::Hit, 0.14, 0.3},       {"shot", SoundShape::Hit, 0.2, 0.4},
    {"throw", SoundShape::Hit, 0.14, 0.3},       {"brick", SoundShape::Hit, 0.14, 0.3},
    {"shield", SoundShape::Hit, 0.14, 0.3},      {"mask", SoundShape::Hit, 0.14, 0.3},
    {"yell", SoundShape::Voice, 0.6, 1.1},       {"shout", SoundShape::Voice, 0.6, 1.1},
    {"scream", SoundShape::Voice, 0.6, 1.1},     {"awake", SoundShape::Voice, 0.4, 0.9},
    {"wake", SoundShape::Voice, 0.4, 0.9},       {"idle", SoundShape::Voice, 0.4, 0.9},
    {"die", SoundShape::Voice, 0.4, 0.9},        {"voice", SoundShape::Voice, 0.5, 1.1},
    {"megaphone", SoundShape::Voice, 0.6, 1.1},  {"vostrel", SoundShape::Voice, 0.8, 1.4},
    {"mind", SoundShape::Voice, 0.8, 1.4},
};

struct LengthRange {
    double minLength;
    double maxLength;
};
// The range for names that match no keyword; it goes with SoundShape::Blip, the recipe's default
// shape.
constexpr LengthRange kBlipLength{0.18, 0.35};

// The file's stem in lower case, in a fixed buffer (names are short; longer ones are cut for matching only).
struct Stem {
    std::array<char, 128> buf{};
    std::size_t size = 0;
    // Points into this object's own buffer, so the Stem must outlive the view.
    std::string_view view() const { return {buf.data(), size}; }
};

// Drops the folders and the last extension, then lowers ASCII letters only: "Sfx/Door.Hit.wav"
// becomes "door.hit".
Stem lowerStem(std::string_view name) {
    std::size_t slash = name.find_last_of('/');
    std::string_view base = slash == std::string_view::npos ? name : name.substr(slash + 1);
    std::size_t dot = base.find_last_of('.');
    // A dot in first place is kept, or a name such as ".hit" would be left with an empty stem.
    if (dot != std::string_view::npos && dot > 0) base = base.substr(0, dot);
    Stem s;
    for (char c : base) {
        if (s.size == s.buf.size()) break;
        s.buf[s.size++] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return s;
}

double wholeMilliseconds(double seconds) { return std::round(seconds * 1000.0) / 1000.0; }

// Exponential decay by repeated multiplication: synthesis makes many samples, and exp() per sample is costly.
struct Decay {
    double value = 1.0;
    double factor = 1.0;
    // tau is the time in seconds to fall to 1/e, about 0.37: with 0.02 s at 44100 Hz that takes
    // 882 calls. Both arguments must be positive.
    Decay(double tau, int rate) : factor(std::exp(-1.0 / (tau * rate))) {}
    // Returns the value before shrinking it, so the first sample after construction or reset() is
    // exactly 1. Call it once per sample, or the decay runs at the wrong speed.
    double next() {
        double v = value;
        value *= factor;
        return v;
    }
    void reset() { value = 1.0; }
};

// --- effect shapes; each writes raw samples, normalised afterwards ---

void hit(Rng& r, int rate, std::span<float> out) {
    const double f0 = r.range(70, 140), a = r.range(0.2, 0.6);
    Decay noiseEnv(r.range(0.015, 0.035), rate), thumpEnv(r.range(0.05, 0.09), rate), glide(0.02, rate);
    double lp = 0.0, phase = 0.0;
    for (float& o : out) {
        // A one-pole low-pass: lp moves the fraction a of the way to each new noise value, so a
        // smaller a sounds duller. The other shapes filter noise in the same way.
        lp += a * (r.noise() - lp);
        // The thump starts at 2.5 times f0 and settles to f0, so 100 Hz begins at 250 Hz. The
        // phase is summed sample by sample because f0 * t would jump while the pitch moves.
        phase += f0 * (1.0 + 1.5 * glide.next()) / rate;
        o = static_cast<float>(0.55 * lp * noiseEnv.next() + 0.6 * sine(phase) * thumpEnv.next());
    }
}

void explosion(Rng& r, int rate, std::span<float> out, double length) {
    Decay env(length * r.range(0.22, 0.32), rate), cutoff(length * 0.2, rate), glide(0.15, rate), sub(0.25, rate);
    double lp1 = 0.0, lp2 = 0.0, phase = 0.0;
    const double attack = 0.006 * rate;
    for (std::size_t i = 0; i < out.size(); ++i) {
        // The filter coefficient falls from 0.35 towards 0.02, so the noise starts bright and
        // darkens into a rumble; two passes in a row make the cut steeper.
        double a = 0.02 + 0.33 * cutoff.next();
        lp1 += a * (r.noise() - lp1);
        lp2 += a * (lp1 - lp2);
        phase += (35.0 + 55.0 * glide.next()) / rate;
        // A 6 ms linear rise ahead of the decay, so the blast starts from zero. It scales the sub
        // tone too, which also has a decay of its own.
        double e = std::min(1.0, static_cast<double>(i) / attack) * env.next();
        out[i] = static_cast<float>((1.4 * lp2 + 0.5 * sine(phase) * sub.next()) * e);
    }
}

void glass(Rng& r, int rate, std::span<float> out, double length) {
    // Each partial is a decaying phasor turned by a fixed rotation per sample: no table or exp per sample.
    struct Partial {
        std::size_t start = 0;
        double re = 0, im = 0, c = 1, s = 0;
    };
    // Nine slots match the upper bound of the count drawn below; raise both together.
    std::array<Partial, 9> partials{};
    const int count = r.intRange(6, 9);
    for (int k = 0; k < count; ++k) {
        const double freq = r.range(1800, 6500), start = r.range(0.0, 0.35 * length);
        const double tau = r.range(0.04, 0.16), amp = r.range(0.2, 0.5);
        const double decay = std::exp(-1.0 / (tau * rate)), w = kTwoPi * freq / rate;
        // Starts at (amp, 0) and turns by w per sample while shrinking by decay, so after n turns
        // the imaginary part is amp * decay^n * sin(n * w): a fading sine that begins near zero.
        partials[k] = {static_cast<std::size_t>(start * rate), amp, 0.0, decay * std::cos(w), decay * std::sin(w)};
    }
    Decay click(0.008, rate);
    for (std::size_t i = 0; i < out.size(); ++i) {
        double v = r.noise() * 0.6 * click.next();
        for (int k = 0; k < count; ++k) {
            Partial& p = partials[k];
            if (i < p.start) continue;
            // Held in a temporary because the next line still needs the old p.re.
            const double re = p.re * p.c - p.im * p.s;
            p.im = p.re * p.s + p.im * p.c;
            p.re = re;
            v += p.im;
        }
        out[i] = static_cast<float>(v);
    }
}

void laser(Rng& r, int rate, std::span<float> out, double length) {
    const double f0 = r.range(1600, 2600), f1 = r.range(180, 400);
    Decay sweep(length * 0.3, rate), env(length * 0.5, rate);
    double phase = 0.0;
    for (float& o : out) {
        // Slides from f0 down towards f1: with 2000 and 300 Hz it is at about 925 Hz after one
        // time constant, 30% of the length.
        phase += (f1 + (f0 - f1) * sweep.next()) / rate;
        double s = sine(phase);
        // A quiet square wave on the sine's sign adds the harsh upper harmonics.
        o = static_cast<float>((0.6 * s + 0.2 * (s >= 0 ? 1.0 : -1.0)) * env.next());
    }
}

void step(Rng& r, int rate, std::span<float> out) {
    const double f = r.range(60, 90), a = r.range(0.1, 0.2);
    Decay noiseEnv(0.02, rate), thumpEnv(0.03, rate);
    double lp = 0.0, phase = 0.0;
    for (float& o : out) {
        lp += a * (r.noise() - lp);
        phase += f / rate;
        o = static_cast<float>(lp * noiseEnv.next() + 0.5 * sine(phase) * thumpEnv.next());
    }
}

void spray(Rng& r, int rate, std::span<float> out, double length) {
    const double pulse = r.range(7, 11), a = r.range(0.05, 0.15);
    const bool loops = length >= 1.0;  // long hisses are loops: no swell, only edge fades
    double lp = 0.0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / rate;
        double x = r.noise();
        // Tracks the low part of the noise, which is subtracted from x below; what remains is the
        // high-passed hiss.
        lp += a * (x - lp);
        // A short hiss rises over 30 ms and falls over the last 80 ms, so one of 0.5 s is at full
        // level from 0.03 to 0.42 s. The fall stays positive as long as out holds no more than
        // placeholderFrames samples.
        double env = loops ? 1.0 : std::min({1.0, t / 0.03, (length - t) / 0.08});
        out[i] = static_cast<float>((x - lp) * env * (0.85 + 0.15 * sine(pulse * t)));
    }
}

void siren(Rng& r, int rate, std::span<float> out, double length) {
    const double fc = r.range(600, 900), dev = r.range(150, 350), wobble = r.range(1.5, 3.5);
    double phase = 0.0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / rate;
        // The pitch swings by dev either side of fc, wobble times a second: 750 and 250 give 500
        // to 1000 Hz.
        phase += (fc + dev * sine(wobble * t)) / rate;
        double env = std::min({1.0, t / 0.02, (length - t) / 0.08});
        out[i] = static_cast<float>((sine(phase) + 0.3 * sine(2.0 * phase)) * env);
    }
}

void engine(Rng& r, int rate, std::span<float> out) {
    const double f = r.range(40, 70), lfo = r.range(0.5, 1.5), a = r.range(0.02, 0.05);
    double phase = 0.0, lp = 0.0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / rate;
        phase += f * (1.0 + 0.04 * sine(lfo * t)) / rate;
        lp += a * (r.noise() - lp);
        // The fraction of the phase, stretched to [-1, 1), is a sawtooth. There is no envelope
        // here, so the edges rely on the fades in normalise.
        double saw = 2.0 * (phase - std::floor(phase)) - 1.0;
        out[i] = static_cast<float>(0.5 * saw + 2.0 * lp);
    }
}

void pickup(Rng& r, int rate, std::span<float> out, double length) {
    constexpr double kArpeggio[] = {1.0, 1.25, 1.5, 2.0};
    const int notes = r.intRange(2, 4);
    const double base = r.range(520, 880), noteLen = length / notes;
    Decay env(noteLen * 0.6, rate);
    int current = 0;
    double phase = 0.0;
    std::size_t noteStart = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        // Picks the note by time: 0.4 s in four notes puts t = 0.25 s in note 2, at 1.5 times the
        // base. The cap keeps rounding at the very end from indexing past the last note.
        int n = std::min(notes - 1, static_cast<int>(static_cast<double>(i) / rate / noteLen));
        if (n != current) {
            current = n;
            // Each note is struck afresh: full envelope, phase zero and a 4 ms attack counted from
            // noteStart.
            env.reset();
            phase = 0.0;
            noteStart = i;
        }
        phase += base * kArpeggio[n] / rate;
        double attack = std::min(1.0, static_cast<double>(i - noteStart) / (0.004 * rate));
        out[i] = static_cast<float>((sine(phase) + 0.33 * sine(3.0 * phase)) * attack * env.next());
    }
}

// Formant-ish blips: a pulse train at speaking pitch through two vowel resonances, a few syllables long.
void voice(Rng& r, int rate, std::span<float> out, double length) {
    struct Vowel {
        double f1, f2;
    };
    constexpr Vowel kVowels[] = {{800, 1200}, {400, 2000}, {300, 2300}, {500, 900}, {350, 800}};
    struct Biquad {
        double b0 = 0, b2 = 0, a1 = 0, a2 = 0, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        // Sets a band-pass centred on freq, narrower for a larger q; its b1 term is zero and so
        // left out. The history stays untouched, so a new vowel carries on from the old one's
        // ringing.
        void set(double freq, double q, int rate) {
            double w = kTwoPi * freq / rate, alpha = std::sin(w) / (2.0 * q), a0 = 1.0 + alpha;
            b0 = alpha / a0;
            b2 = -alpha / a0;
            a1 = -2.0 * std::cos(w) / a0;
            a2 = (1.0 - alpha) / a0;
        }
        double run(double x) {
            double y = b0 * x + b2 * x2 - a1 * y1 - a2 * y2;
            x2 = x1;
            x1 = x;
            y2 = y1;
            y1 = y;
            return y;
        }
    };
    const int syllables = r.intRange(2, 5);
    const double pitch = r.range(100, 240), sylLen = length / syllables;
    Biquad f1, f2;
    // No syllable yet, so the first sample picks a vowel and sets both filters; with their initial
    // zero coefficients they would give silence.
    int current = -1;
    double sylPitch = pitch, phase = 0.0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / rate;
        int s = std::min(syllables - 1, static_cast<int>(t / sylLen));
        if (s != current) {
            current = s;
            const Vowel& v = kVowels[r.intRange(0, 4)];
            f1.set(v.f1, 5.0, rate);
            f2.set(v.f2, 8.0, rate);
            sylPitch = pitch * r.range(0.9, 1.15);
        }
        // u is the time within the syllable, whose last 15% is silent: 0.9 s in three syllables
        // gives 0.255 s of voice and a 0.045 s gap each. The pitch sinks by up to 15% on the way.
        double u = t - s * sylLen, voiced = sylLen * 0.85;
        phase += sylPitch * (1.0 - 0.15 * u / sylLen) / rate;
        double source = 2.0 * (phase - std::floor(phase)) - 1.0;
        double env = u < voiced ? std::min({1.0, u / 0.015, (voiced - u) / 0.04}) : 0.0;
        // Both filters run through the gaps as well, where env is 0, so their state is continuous
        // when the next syllable starts.
        out[i] = static_cast<float>((f1.run(source) + 0.6 * f2.run(source)) * env);
    }
}

void blip(Rng& r, int rate, std::span<float> out, double length) {
    const double f = r.range(420, 900);
    // With tau at 35% of the length, the tone has dropped to about 6% by the end.
    Decay env(length * 0.35, rate);
    double phase = 0.0;
    for (float& o : out) {
        phase += f / rate;
        o = static_cast<float>(sine(phase) * env.next());
    }
}

// A loop of eighth notes over a bass line and a simple beat; the name seeds key, scale, chords and melody.
void music(const PlaceholderRecipe& recipe, Rng& r, int rate, std::span<float> out) {
    constexpr int kMinor[] = {0, 3, 5, 7, 10};
    constexpr int kMajor[] = {0, 2, 4, 7, 9};
    constexpr int kProgressions[][4] = {{0, 5, 7, 0}, {0, -4, 5, 7}, {0, 3, -2, 5}, {0, 7, 5, -5}};
    // Five-note scales as semitones above the key; minor is chosen 60% of the time. The chord rows
    // are semitone offsets for the bass, one per bar.
    const int* scale = r.uniform() < 0.6 ? kMinor : kMajor;
    const int* chords = kProgressions[r.intRange(0, 3)];
    const int key = r.intRange(55, 64);  // MIDI G3 to E4
    auto midiHz = [](double m) { return 440.0 * std::pow(2.0, (m - 69.0) / 12.0); };

    struct Note {
        double freq = 0.0;  // 0: rest
        int steps = 1;
    };
    // Eight eighth notes a bar. The clamp to 8 bars keeps steps within the 64 slots of melody.
    const int steps = std::clamp(recipe.bars, 1, 8) * 8;
    std::array<Note, 64> melody{};
    int degree = r.intRange(3, 6);
    for (int s = 0; s < steps;) {
        Note n;
        // A two-step note drawn on the last step is cut to one, so no note runs past the loop's
        // end.
        n.steps = std::min(steps - s, r.uniform() < 0.3 ? 2 : 1);
        if (r.uniform() >= 0.2) {
            degree = std::clamp(degree + r.intRange(-2, 2), 0, 9);
            // Degrees 0 to 9 span two octaves of five notes. In minor with key 57, degree 7 is 57
            // + 12 + 5 = 74, about 587 Hz.
            n.freq = midiHz(key + 12 * (degree / 5) + scale[degree % 5]);
        }
        // A note is stored at the step where it starts. The slot under the second half of a
        // two-step note stays at its default, and playback steps over it.
        melody[s] = n;
        s += n.steps;
    }
    double bassHz[4];
    for (int b = 0; b < 4; ++b) bassHz[b] = midiHz(key - 24 + chords[b]);

    // At 120 bpm and 44100 Hz this is 11025 samples. The recipe's bpm must be positive;
    // placeholderRecipe draws 84 to 140.
    const double stepLen = 60.0 / recipe.bpm / 2.0 * rate;  // samples per eighth note
    Decay leadEnv(0.35, rate), bassEnv(0.4, rate), kickEnv(0.12, rate), kickGlide(0.03, rate), hatEnv(0.02, rate);
    double leadPhase = 0.0, bassPhase = 0.0, kickPhase = 0.0, lp = 0.0;
    int step = -1, note = 0;
    std::size_t noteStart = 0, beatStart = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        // The length is rounded to a millisecond and can outlast the last step: 4 bars at 84 bpm
        // take 11.4286 s, stored as 11.429, which is 19 samples too many at 44100 Hz. The cap
        // leaves those in the last step, where an extra step could run off melody.
        const int s = std::min(steps - 1, static_cast<int>(static_cast<double>(i) / stepLen));
        if (s != step) {
            step = s;
            hatEnv.reset();
            // note is the slot of the sounding note, so a two-step note from step 4 holds through
            // step 5 and gives way at 6. Step 0 starts the first note without advancing.
            if (s >= note + melody[note].steps || s == 0) {
                if (s != 0) note += melody[note].steps;
                noteStart = i;
                leadEnv.reset();
            }
            // Even steps fall on the quarter-note beats, where bass and kick restart.
            if (s % 2 == 0) {
                beatStart = i;
                bassEnv.reset();
                kickEnv.reset();
                kickGlide.reset();
                kickPhase = 0.0;
            }
        }
        const Note& n = melody[note];
        const double u = static_cast<double>(i - noteStart) / rate, held = n.steps * stepLen / rate;
        double lead = 0.0;
        if (n.freq > 0.0) {
            leadPhase += n.freq / rate;
            double env = std::min({1.0, u / 0.01, (held - u) / 0.02}) * leadEnv.next();
            lead = (0.5 * sine(leadPhase) + 0.25 * sine(2.0 * leadPhase) + 0.15 * sine(3.0 * leadPhase)) * env;
        }

        const int beat = s / 2;
        const double ub = static_cast<double>(i - beatStart) / rate;
        // One chord per four beats; an 8-bar loop goes through the four chords twice.
        bassPhase += bassHz[(beat / 4) % 4] / rate;
        double tri = 2.0 * std::abs(2.0 * (bassPhase - std::floor(bassPhase)) - 1.0) - 1.0;
        double bass = 0.45 * tri * std::min(1.0, ub / 0.005) * bassEnv.next();

        double drums = 0.0;
        // The kick sounds on the first and third beat of each bar.
        if (beat % 2 == 0) {
            kickPhase += (45.0 + 75.0 * kickGlide.next()) / rate;
            drums += 0.6 * sine(kickPhase) * kickEnv.next();
        }
        // Noise, filter and hat envelope advance on every sample though the hat is heard only on
        // odd steps; the filter is thus already settled when a hat begins.
        double x = r.noise();
        lp += 0.3 * (x - lp);
        double hat = hatEnv.next();
        if (s % 2 == 1) drums += 0.18 * (x - lp) * hat;

        out[i] = static_cast<float>(lead + bass + drums);
    }
}

void normalise(std::span<float> out, int rate, float peakTarget) {
    float peak = 0.0f;
    for (float s : out) peak = std::max(peak, std::abs(s));
    // Brings the loudest sample to peakTarget: a peak of 1.4 with a target of 0.7 gives 0.5. Near
    // silence gets a gain of 0 rather than a division by almost nothing.
    const float gain = peak > 1e-6f ? peakTarget / peak : 0.0f;
    // Short fades at both edges keep starts, ends and loop points free of clicks.
    const std::size_t fade = std::min(out.size() / 2, static_cast<std::size_t>(rate * 0.003));
    for (std::size_t i = 0; i < out.size(); ++i) {
        float g = gain;
        // The ramps make the first and last sample zero. They never overlap, as fade is at most
        // half the buffer, and a fade of 0 skips both divisions.
        if (i < fade) g *= static_cast<float>(i) / fade;
        if (out.size() - 1 - i < fade) g *= static_cast<float>(out.size() - 1 - i) / fade;
        out[i] *= g;
    }
}

}  // namespace

std::uint64_t stableNameHash(std::string_view text) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    // Reads bytes as unsigned, or those above 127 would hash differently where char is signed.
    for (unsigned char c : text) {
        h ^= c;
        h *= 0x100000001b3ull;
    }
    return h;
}

PlaceholderRecipe placeholderRecipe(std::string_view name) {
    PlaceholderRecipe recipe;
    // Hashes the whole name, with folders, extension and letter case, so "a/hit.wav" and
    // "b/hit.wav" share a shape but differ in length and sound.
    recipe.seed = stableNameHash(name);
    Rng r{recipe.seed};
    if (name.starts_with("Music/")) {
        recipe.shape = SoundShape::Music;
        recipe.bpm = r.intRange(84, 140);
        recipe.bars = r.uniform() < 0.5 ? 4 : 8;
        // Four beats a bar: 4 bars at 120 bpm last 8 s.
        recipe.length = wholeMilliseconds(recipe.bars * 4 * 60.0 / recipe.bpm);
        return recipe;
    }
    const Stem stem = lowerStem(name);
    LengthRange range = kBlipLength;
    for (const KeywordRule& rule : kRules) {
        // Matches inside longer words too: "whitecoin" contains "hit", but is a pickup because
        // "coin" stands earlier in the table.
        if (stem.view().find(rule.word) != std::string_view::npos) {
            recipe.shape = rule.shape;
            range = {rule.minLength, rule.maxLength};
            break;
        }
    }
    recipe.length = wholeMilliseconds(r.range(range.minLength, range.maxLength));
    return recipe;
}

std::size_t placeholderFrames(const PlaceholderRecipe& recipe, int rate) {
    // Written as a negation so that a NaN length gives 0 frames as well.
    if (rate <= 0 || !(recipe.length > 0.0)) return 0;
    return static_cast<std::size_t>(std::llround(recipe.length * rate));
}

void synthesizePlaceholder(const PlaceholderRecipe& recipe, int rate, std::span<float> out) {
    if (out.empty() || rate <= 0) return;
    // A second stream, so synthesis never shifts the draws that fixed the length.
    Rng r{recipe.seed ^ 0x5DEECE66Dull};
    const double length = recipe.length;
    switch (recipe.shape) {
        case SoundShape::Hit: hit(r, rate, out); break;
        case SoundShape::Explosion: explosion(r, rate, out, length); break;
        case SoundShape::Glass: glass(r, rate, out, length); break;
        case SoundShape::Voice: voice(r, rate, out, length); break;
        case SoundShape::Pickup: pickup(r, rate, out, length); break;
        case SoundShape::Laser: laser(r, rate, out, length); break;
        case SoundShape::Step: step(r, rate, out); break;
        case SoundShape::Spray: spray(r, rate, out, length); break;
        case SoundShape::Siren: siren(r, rate, out, length); break;
        case SoundShape::Engine: engine(r, rate, out); break;
        case SoundShape::Music: music(recipe, r, rate, out); break;
        case SoundShape::Blip: blip(r, rate, out, length); break;
    }
    normalise(out, rate, recipe.shape == SoundShape::Music ? 0.6f : 0.7f);
}

}  // namespace rk
