// RichTextLabel: text with centring and a waving span. Plain text (the default, and the only form for text from
// outside) shows as it stands; only local strings go through setMarkup.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/canvas.h"
#include "engine/ui/control.h"
#include "engine/ui/text_look.h"

namespace rk {

class RichTextLabel : public Control, public TextLook {
public:
    struct Wave {
        std::size_t begin = 0;  // byte range of the shown text
        std::size_t end = 0;
        double amplitude = 50.0;
        double frequency = 10.0;
    };

    explicit RichTextLabel(std::string_view name = {});

    // Shows `text` exactly, brackets included; clears centring and waves.
    void setText(std::string_view text);
    // Reads "[center]...[/center]" (centres the lines) and "[wave amp=A freq=F]...[/wave]"; any other bracket
    // is shown as written.
    void setMarkup(std::string_view markup);
    // The text shown, markup removed.
    const std::string& text() const { return text_; }

    bool centered() const { return centered_; }
    void setCentered(bool on);
    std::span<const Wave> waves() const { return waves_; }

    // Size the text takes: widest line by lines x line height.
    Vec2 contentSize() const;
    // Vertical displacement in pixels of a waving character whose left edge is `x` px into its line.
    double waveOffset(const Wave& wave, double x) const;
    // Seconds the waves have run (the frame clock).
    double elapsed() const { return elapsed_; }

    void process(double dt) override { elapsed_ += dt; }
    void draw(Canvas& canvas) override;

protected:
    std::string_view nameHint() const override { return "RichTextLabel"; }
    void onLookChanged() override { laidOut_ = false; }

private:
    // One laid-out run: a stretch of a line drawn in one go, or one waving character.
    struct Segment {
        std::size_t begin, length;
        double x, y;
        int wave;  // index into waves_, -1 for still text
    };
    void layout() const;

    std::string text_;
    std::vector<Wave> waves_;
    bool centered_ = false;
    double elapsed_ = 0.0;

    mutable std::vector<Segment> segments_;
    mutable Vec2 contentSize_{};
    mutable double laidOutWidth_ = -1.0;
    mutable bool laidOut_ = false;
};

}  // namespace rk
