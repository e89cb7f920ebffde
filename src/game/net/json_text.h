// A JSON array of flat objects written straight into text, as nlohmann::ordered_json's dump writes it: members in
// the order written, integers in decimal, reals in their shortest round-trip form with ".0" when whole, and
// non-finite reals as null.
#pragma once

#include <charconv>
#include <cmath>
#include <concepts>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace game {

class JsonText {
public:
    // Writes into `out`, emptied first (its capacity kept).
    explicit JsonText(std::string& out) : out_(out) {
        out_.clear();
        out_ += '[';
    }
    void beginObject() {
        if (entries_++ > 0) out_ += ',';
        out_ += '{';
        members_ = 0;
    }
    void endObject() { out_ += '}'; }
    // A member; `key` is plain ASCII with nothing to escape.
    template <class T>
        requires std::is_arithmetic_v<T>
    void member(std::string_view key, T value) {
        if (members_++ > 0) out_ += ',';
        out_ += '"';
        out_ += key;
        out_ += "\":";
        number(value);
    }
    // Closes the array; the text is complete.
    void finish() { out_ += ']'; }

private:
    template <class T>
    void number(T value) {
        char buffer[64];
        char* end = buffer;
        if constexpr (std::same_as<T, bool>) {
            out_ += value ? "true" : "false";
            return;
        } else if constexpr (std::is_floating_point_v<T>) {
            const double v = static_cast<double>(value);
            if (!std::isfinite(v)) {
                out_ += "null";
                return;
            }
            end = nlohmann::detail::to_chars(buffer, buffer + sizeof buffer, v);
        } else if constexpr (std::is_signed_v<T>) {
            end = std::to_chars(buffer, buffer + sizeof buffer, static_cast<std::int64_t>(value)).ptr;
        } else {
            end = std::to_chars(buffer, buffer + sizeof buffer, static_cast<std::uint64_t>(value)).ptr;
        }
        out_.append(buffer, end);
    }

    std::string& out_;
    std::size_t entries_ = 0;
    std::size_t members_ = 0;
};

}  // namespace game
