// FastLZ level-1 encoder (the longest match among a few earlier positions of the same hash, taken a byte later
// when that one is longer) and a bounds-checked decoder.
#include "engine/net/fastlz.h"

#include <algorithm>
#include <cstring>

namespace rk::fastlz {
namespace {

constexpr std::size_t kMinMatch = 3;
constexpr std::size_t kShortMatchMax = 8;  // lengths 3-8 fit the tag's three bits; longer ones take a byte
// Candidates tried per position. A datagram is small, and on the host's updates a deeper search finds
// matches about an eighth shorter in output than the newest candidate alone.
constexpr int kChainDepth = 16;

std::uint32_t hashAt(const std::uint8_t* p) {
    const std::uint32_t v = std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16;
    return (v * 2654435761u) >> (32 - Workspace::kHashBits);
}

class Writer {
public:
    explicit Writer(std::span<std::uint8_t> out) : out_(out) {}

    // Literal runs of at most 32 bytes, each behind a tag holding its length less one.
    bool literals(const std::uint8_t* from, std::size_t count) {
        while (count > 0) {
            const std::size_t run = std::min(count, kMaxLiteralRun);
            if (out_.size() - pos_ < run + 1) return false;
            out_[pos_++] = static_cast<std::uint8_t>(run - 1);
            std::memcpy(out_.data() + pos_, from, run);
            pos_ += run;
            from += run;
            count -= run;
        }
        return true;
    }

    // distance 1-8192, length 3-264.
    bool match(std::size_t distance, std::size_t length) {
        const std::size_t code = distance - 1;
        const auto high = static_cast<std::uint8_t>(code >> 8);
        const auto low = static_cast<std::uint8_t>(code & 0xff);
        if (length <= kShortMatchMax) {
            if (out_.size() - pos_ < 2) return false;
            out_[pos_++] = static_cast<std::uint8_t>((length - 2) << 5 | high);
        } else {
            if (out_.size() - pos_ < 3) return false;
            out_[pos_++] = static_cast<std::uint8_t>(7 << 5 | high);
            out_[pos_++] = static_cast<std::uint8_t>(length - 9);
        }
        out_[pos_++] = low;
        return true;
    }

    std::size_t size() const { return pos_; }

private:
    std::span<std::uint8_t> out_;
    std::size_t pos_ = 0;
};

}  // namespace

// Remembers position `i` as the newest of its hash.
void insert(Workspace& work, const std::uint8_t* src, std::size_t i) {
    std::uint32_t& head = work.head[hashAt(src + i)];
    work.prev[i % kMaxDistance] = head;
    head = static_cast<std::uint32_t>(i);
}

// The longest earlier match for position `at` (0 when there is none of kMinMatch bytes), its distance in
// `distance`. Entries left from an earlier call are harmless: a chain is followed only to ever earlier positions
// within reach, and every candidate is checked against the input.
std::size_t longestMatch(const Workspace& work, const std::uint8_t* src, std::size_t n, std::size_t at,
                         std::size_t& distance) {
    std::size_t cand = work.head[hashAt(src + at)];
    const std::size_t limit = std::min(kMaxMatch, n - at);
    std::size_t length = 0;
    for (int step = 0; step < kChainDepth && cand < at && at - cand <= kMaxDistance; ++step) {
        if (src[cand + length] == src[at + length] && std::memcmp(src + cand, src + at, kMinMatch) == 0) {
            std::size_t l = kMinMatch;
            while (l < limit && src[cand + l] == src[at + l]) ++l;
            if (l > length) {
                length = l;
                distance = at - cand;
                if (l == limit) break;
            }
        }
        const std::size_t next = work.prev[cand % kMaxDistance];
        if (next >= cand) break;  // overwritten by a later position: the chain ends here
        cand = next;
    }
    return length;
}

std::size_t compress(std::span<const std::uint8_t> in, std::span<std::uint8_t> out, Workspace& work) {
    const std::size_t n = in.size();
    if (n == 0) return 0;
    const std::uint8_t* src = in.data();
    Writer w(out);
    std::size_t anchor = 0;  // first byte not yet written
    std::size_t i = 0;
    while (i + kMinMatch <= n) {
        std::size_t distance = 0;
        std::size_t length = longestMatch(work, src, n, i, distance);
        insert(work, src, i);
        if (length < kMinMatch) {
            ++i;
            continue;
        }
        // A longer match one byte on is worth the literal it costs (about 3 % smaller updates).
        while (i + 1 + kMinMatch <= n) {
            std::size_t later = 0;
            const std::size_t next = longestMatch(work, src, n, i + 1, later);
            if (next <= length) break;
            insert(work, src, ++i);
            length = next;
            distance = later;
        }
        if (!w.literals(src + anchor, i - anchor) || !w.match(distance, length)) return 0;
        const std::size_t end = i + length;
        for (std::size_t j = i + 1; j < end && j + kMinMatch <= n; ++j) insert(work, src, j);
        i = anchor = end;
    }
    if (!w.literals(src + anchor, n - anchor)) return 0;
    return w.size();
}

std::size_t compress(std::span<const std::uint8_t> in, std::span<std::uint8_t> out) {
    Workspace work;
    return compress(in, out, work);
}

std::optional<std::size_t> decompress(std::span<const std::uint8_t> in, std::span<std::uint8_t> out) {
    const std::size_t n = in.size();
    if (n == 0) return std::size_t{0};
    if (in[0] >> 5 != 0) return std::nullopt;  // level tag: only level 1
    std::size_t ip = 0;
    std::size_t op = 0;
    while (ip < n) {
        const std::uint8_t tag = in[ip++];
        if (tag < 32) {
            const std::size_t run = std::size_t{tag} + 1;
            if (n - ip < run || out.size() - op < run) return std::nullopt;
            std::memcpy(out.data() + op, in.data() + ip, run);
            ip += run;
            op += run;
            continue;
        }
        std::size_t length = static_cast<std::size_t>(tag >> 5) + 2;
        if (length == 9) {
            if (ip >= n) return std::nullopt;
            length += in[ip++];
        }
        if (ip >= n) return std::nullopt;
        const std::size_t distance = (std::size_t{tag & 31u} << 8 | in[ip++]) + 1;
        if (distance > op || out.size() - op < length) return std::nullopt;
        std::uint8_t* dst = out.data() + op;
        const std::uint8_t* ref = dst - distance;
        for (std::size_t k = 0; k < length; ++k) dst[k] = ref[k];  // may overlap: byte by byte
        op += length;
    }
    return op;
}

}  // namespace rk::fastlz
