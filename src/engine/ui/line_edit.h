// LineEdit: a one-line text field fed by SDL text input, with a length cap and a secret (masked) mode.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/ui/control.h"
#include "engine/ui/text_look.h"

namespace rk {

class LineEdit : public Control, public TextLook {
public:
    // Outside text is capped at 512 characters; fields ask for less (chat 109, names 24).
    static constexpr std::size_t kDefaultMaxLength = 512;
    static constexpr std::size_t kLargestMaxLength = 4096;

    explicit LineEdit(std::string_view name = {});

    const std::string& text() const { return text_; }
    // Control characters are dropped and the text is cut to the cap; the caret goes to the end.
    void setText(std::string_view text);
    void clear() { setText({}); }

    // In characters, from 1 to kLargestMaxLength; lowering it cuts the text.
    std::size_t maxLength() const { return maxLength_; }
    void setMaxLength(std::size_t characters);

    // A secret field shows one mask character per character (passwords).
    bool secret() const { return secret_; }
    void setSecret(bool on) {
        secret_ = on;
        changed();
    }
    std::string_view secretCharacter() const { return secretCharacter_; }
    // The first character of `c` (empty keeps "*").
    void setSecretCharacter(std::string_view c);
    // What the field shows: the text, or the mask.
    std::string displayText() const;

    // Caret in characters from the start.
    std::size_t caretPosition() const;
    void setCaretPosition(std::size_t characters);

    void onGuiInput(const InputEvent& event) override;
    void onFocusChanged(bool focused) override;
    bool wantsTextInput() const override { return true; }

    // One line of text with the padding around it.
    Vec2 minimumSize() const override;
    void draw(Canvas& canvas) override;

    static constexpr double kPadding = 4.0;

protected:
    std::string_view nameHint() const override { return "LineEdit"; }
    void onLookChanged() override { changed(); }

private:
    void insert(std::string_view typed);
    void changed() { ++revision_; }
    // Refreshes the shown text and the scrolled window that keeps the caret in view.
    void layout() const;

    std::string text_;
    std::size_t caret_ = 0;  // byte offset on a character boundary
    std::size_t maxLength_ = kDefaultMaxLength;
    bool secret_ = false;
    std::string secretCharacter_ = "*";

    std::uint64_t revision_ = 1;
    mutable std::uint64_t laidOutRevision_ = 0;
    mutable std::size_t laidOutCaret_ = 0;
    mutable double laidOutWidth_ = -1.0;
    mutable std::string shown_;
    mutable std::size_t scroll_ = 0;  // byte offsets in shown_
    mutable std::size_t visibleEnd_ = 0;
    mutable double caretX_ = 0.0;
};

}  // namespace rk
