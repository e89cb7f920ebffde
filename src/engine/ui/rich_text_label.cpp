// Rich text: the two tags the game uses, parsed from local strings only, and a layout cached until it changes.
#include "engine/ui/rich_text_label.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/input/utf8.h"
#include "engine/render/text.h"

namespace rk {

namespace {

// Reads "name=value" out of a tag's arguments; false when absent or not a number.
bool tagNumber(std::string_view args, std::string_view name, double& out) {
    for (std::size_t at = 0; (at = args.find(name, at)) != std::string_view::npos; at += name.size()) {
        // The name must start the arguments or follow a space, and "=" must come right after it,
        // so "ramp=3" does not match "amp". In "wave amp=20 freq=5" the name is at 5 and parsing
        // stops at the space after 20.
        const bool starts = at == 0 || args[at - 1] == ' ';
        const std::size_t eq = at + name.size();
        if (!starts || eq >= args.size() || args[eq] != '=') continue;
        const char* first = args.data() + eq + 1;
        const char* last = args.data() + args.size();
        double v = 0.0;
        auto [ptr, ec] = std::from_chars(first, last, v);
        // from_chars also accepts "inf" and "nan", hence the finite check. A bad value ends the
        // search and leaves out untouched.
        if (ec != std::errc() || ptr == first || !std::isfinite(v)) return false;
        out = v;
        return true;
    }
    return false;
}

}  // namespace

RichTextLabel::RichTextLabel(std::string_view name) : Control(name) { setMouseFilter(MouseFilter::Ignore); }

void RichTextLabel::setText(std::string_view text) {
    text_ = text;
    // Waves are byte ranges of the old text, so they must go with it.
    waves_.clear();
    centered_ = false;
    laidOut_ = false;
}

// Copies the markup to text_ in one pass, leaving out known tags. Wave ranges are taken from
// text_.size(), so they index the shown text: "a[wave]bc[/wave]" gives "abc" with a wave from 1 to
// 3.
void RichTextLabel::setMarkup(std::string_view markup) {
    text_.clear();
    waves_.clear();
    centered_ = false;
    int openWave = -1;
    for (std::size_t i = 0; i < markup.size();) {
        if (markup[i] == '[') {
            const std::size_t close = markup.find(']', i);
            if (close != std::string_view::npos) {
                const std::string_view tag = markup.substr(i + 1, close - i - 1);
                bool known = true;
                if (tag == "center") {
                    // One flag for the whole label: the tag centres every line wherever it stands,
                    // and the closing tag is only swallowed.
                    centered_ = true;
                } else if (tag == "/center") {
                } else if ((tag == "wave" || tag.starts_with("wave ")) && openWave < 0) {
                    Wave w;
                    w.begin = w.end = text_.size();
                    // The results can be ignored, since a missing or bad number leaves the default
                    // of 50 or 10 in place.
                    tagNumber(tag, "amp", w.amplitude);
                    tagNumber(tag, "freq", w.frequency);
                    w.amplitude = std::clamp(w.amplitude, -1000.0, 1000.0);
                    w.frequency = std::clamp(w.frequency, -1000.0, 1000.0);
                    openWave = static_cast<int>(waves_.size());
                    waves_.push_back(w);
                } else if (tag == "/wave" && openWave >= 0) {
                    waves_[openWave].end = text_.size();
                    openWave = -1;
                } else {
                    // Only the "[" is then copied and scanning goes on right after it, so
                    // "[x[center]" shows "[x" and still centres. A wave tag inside an open wave
                    // ends up here too.
                    known = false;
                }
                if (known) {
                    i = close + 1;
                    continue;
                }
            }
        }
        text_ += markup[i++];
    }
    if (openWave >= 0) waves_[openWave].end = text_.size();
    // Must come after the last use of openWave, because erasing shifts the indices.
    std::erase_if(waves_, [](const Wave& w) { return w.begin == w.end; });
    laidOut_ = false;
}

void RichTextLabel::setCentered(bool on) {
    if (on == centered_) return;
    centered_ = on;
    laidOut_ = false;
}

Vec2 RichTextLabel::contentSize() const {
    // Width is not checked here: it moves centred lines but does not alter the content size.
    if (!laidOut_) layout();
    return contentSize_;
}

double RichTextLabel::waveOffset(const Wave& wave, double x) const {
    // Amplitude 50 swings 5 px each way. The x term shifts the phase along the line, one full
    // cycle about every 314 px.
    return wave.amplitude / 10.0 * std::sin(wave.frequency * elapsed_ + x / 50.0);
}

void RichTextLabel::layout() const {
    segments_.clear();
    const FontFace f = face();
    const double lh = lineHeight(f, fontSize());
    const double width = size().x;
    // Text past kMaxTextBytes is neither measured nor drawn.
    const std::string_view all(text_.data(), std::min(text_.size(), kMaxTextBytes));
    double widest = 0.0;
    double y = 0.0;
    // Runs at least once, so empty text is one line high, and a trailing newline adds an empty
    // line.
    for (std::size_t start = 0;;) {
        const std::size_t nl = all.find('\n', start);
        const std::size_t end = nl == std::string_view::npos ? all.size() : nl;
        const std::string_view line = all.substr(start, end - start);
        const double lineWidth = measureLine(line, f, fontSize());
        widest = std::max(widest, lineWidth);
        const double x0 = centered_ ? std::floor((width - lineWidth) * 0.5) : 0.0;
        // Split the line into still stretches and single waving characters.
        std::size_t at = start;
        while (at < end) {
            int wave = -1;
            for (std::size_t w = 0; w < waves_.size(); ++w) {
                if (at >= waves_[w].begin && at < waves_[w].end) wave = static_cast<int>(w);
            }
            std::size_t next = at;
            if (wave >= 0) {
                const std::size_t len = utf8SequenceLength(all, at);
                // An invalid byte counts as one, so the loop moves on.
                next = at + (len ? len : 1);
            } else {
                std::size_t stop = end;
                for (const Wave& w : waves_) {
                    // Still text runs to the nearest wave start or the line end. For "abc" with a
                    // wave from 1 to 3 the segments are "a", "b" and "c".
                    if (w.begin > at && w.begin < stop) stop = w.begin;
                }
                next = stop;
            }
            // Measured from the line start, so each run sits where it would in the unsplit line.
            const double x = x0 + measureLine(all.substr(start, at - start), f, fontSize());
            segments_.push_back({at, next - at, x, y, wave});
            at = next;
        }
        y += lh;
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    contentSize_ = {widest, y};
    laidOutWidth_ = width;
    laidOut_ = true;
}

void RichTextLabel::draw(Canvas& canvas) {
    // Segments hold offsets into text_ and indices into waves_, so a stale layout must be rebuilt
    // before they are used.
    if (!laidOut_ || laidOutWidth_ != size().x) layout();
    const TextStyle style = textStyle();
    for (const Segment& p : segments_) {
        // The wave is added at draw time, so the animation needs no new layout.
        const double dy = p.wave >= 0 ? waveOffset(waves_[p.wave], p.x) : 0.0;
        canvas.drawText(std::string_view(text_).substr(p.begin, p.length), {p.x, p.y + dy}, style);
    }
}

}  // namespace rk
