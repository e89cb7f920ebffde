// Frame sets and their cache.
#include "engine/assets/sprite_frames.h"

#include <algorithm>

#include "engine/assets/data_path.h"
#include "engine/assets/placeholder.h"
#include "engine/core/log.h"

namespace rk {
namespace {

// Animation names can come from messages: a set makes at most this many on demand.
constexpr std::size_t kMaxMadeAnimations = 256;
// Only new names meet this bound: a set that is already cached is found before the count is looked
// at.
constexpr std::size_t kMaxCachedSets = 1024;
// Caps the files read for one animation, so the highest index tried is 255.
constexpr int kMaxFileFrames = 256;

}  // namespace

SpriteFrames::SpriteFrames(std::string name) : name_(std::move(name)) {}

SpriteAnimation* SpriteFrames::find(std::string_view name) const {
    auto it = anims_.find(name);
    return it == anims_.end() ? nullptr : it->second.get();
}

// Const for callers, yet a miss can insert, which is why the containers and version_ are mutable.
// The bound counts animations added by hand as well as made ones. When the maker returns false
// nothing is stored, so the next ask runs it again.
const SpriteAnimation* SpriteFrames::animation(std::string_view name) const {
    if (SpriteAnimation* a = find(name)) return a;
    if (!maker_ || anims_.size() >= kMaxMadeAnimations || name.empty()) return nullptr;
    auto made = std::make_unique<SpriteAnimation>();
    made->name = std::string(name);
    if (!maker_(name, *made)) return nullptr;
    // Taken before the move empties made. The animation lives on the heap, so the pointer survives
    // rehashing and stays good until removeAnimation erases the entry.
    SpriteAnimation* raw = made.get();
    anims_.emplace(std::string(name), std::move(made));
    order_.emplace_back(name);
    ++version_;
    return raw;
}

std::vector<std::string> SpriteFrames::animationNames() const { return order_; }

SpriteAnimation& SpriteFrames::addAnimation(std::string_view name) {
    if (SpriteAnimation* a = find(name)) return *a;
    auto a = std::make_unique<SpriteAnimation>();
    a->name = std::string(name);
    SpriteAnimation& ref = *a;
    anims_.emplace(std::string(name), std::move(a));
    order_.emplace_back(name);
    ++version_;
    return ref;
}

void SpriteFrames::removeAnimation(std::string_view name) {
    auto it = anims_.find(name);
    if (it == anims_.end()) return;
    anims_.erase(it);
    std::erase(order_, name);
    ++version_;
}

void SpriteFrames::addFrame(std::string_view animation, TextureRef frame) {
    if (!frame) return;
    // Creates a missing animation without asking the maker; from then on animation() finds this
    // one and the maker is not run for that name.
    addAnimation(animation).frames.push_back(std::move(frame));
    ++version_;
}

void SpriteFrames::setSpeed(std::string_view animation, double fps) {
    // Uses find, not animation(), so setting a speed never makes an animation; an unknown name is
    // ignored.
    if (SpriteAnimation* a = find(animation)) {
        a->speed = std::max(0.0, fps);
        ++version_;
    }
}

void SpriteFrames::setLoop(std::string_view animation, bool loop) {
    if (SpriteAnimation* a = find(animation)) {
        a->loop = loop;
        ++version_;
    }
}

// Goes through animation(), so merely asking for the count can make the animation and move
// version_.
int SpriteFrames::frameCount(std::string_view animation) const {
    const SpriteAnimation* a = this->animation(animation);
    return a ? static_cast<int>(a->frames.size()) : 0;
}

double SpriteFrames::speed(std::string_view animation) const {
    const SpriteAnimation* a = this->animation(animation);
    return a ? a->speed : 0.0;
}

bool SpriteFrames::loop(std::string_view animation) const {
    const SpriteAnimation* a = this->animation(animation);
    return a ? a->loop : false;
}

TextureRef SpriteFrames::frame(std::string_view animation, int index) const {
    const SpriteAnimation* a = this->animation(animation);
    if (!a || index < 0 || index >= static_cast<int>(a->frames.size())) return nullptr;
    return a->frames[static_cast<std::size_t>(index)];
}

namespace {

struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
struct SetCache {
    std::unordered_map<std::string, SpriteFramesRef, NameHash, std::equal_to<>> byName;
    SpriteFramesRef missing;
};
SetCache& setCache() {
    static SetCache c;
    return c;
}

// Real artwork: "<set>/<animation>_<i>.png" for i from 0 while the files exist; the table still gives speed
// and loop.
bool makeFromFiles(const std::string& set, std::string_view anim, SpriteAnimation& out) {
    std::string base = set + "/" + std::string(anim) + "_";
    // Frame 0 decides for the whole animation: with only "run_1.png" present this returns false
    // and the caller falls back to a placeholder.
    if (!findDataFile(base + "0.png")) return false;
    placeholderAnimationShape(set, anim, out);
    out.frames.clear();
    for (int i = 0; i < kMaxFileFrames; ++i) {
        std::string file = base + std::to_string(i) + ".png";
        // The first gap ends the animation: files 0, 1 and 3 give two frames.
        if (!findDataFile(file)) break;
        // A file that exists but cannot be decoded comes back from loadTexture as a placeholder,
        // so it still takes up its frame.
        out.frames.push_back(loadTexture(file));
    }
    return true;
}

}  // namespace

SpriteFramesRef loadSpriteFrames(std::string_view name) {
    auto& c = setCache();
    // Only names that passed the check below are stored, so a hit needs no second check.
    if (auto it = c.byName.find(name); it != c.byName.end()) return it->second;
    const bool safe = isSafeAssetName(name);
    if (!safe || c.byName.size() >= kMaxCachedSets) {
        logLine("Refused frame set name: " + std::string(name.substr(0, 200)));
        // Made once and shared. It is not stored under the refused name, so refused names cannot
        // grow the cache.
        if (!c.missing) c.missing = makePlaceholderFrames("missing");
        return c.missing;
    }
    auto set = makePlaceholderFrames(name);
    std::string setName(name);
    // Captures an owned string, because the maker runs long after the view passed in as name may
    // have died.
    auto placeholderMaker = [setName](std::string_view anim, SpriteAnimation& out) {
        return makeFromFiles(setName, anim, out) || makePlaceholderAnimation(setName, anim, out);
    };
    set->setAnimationMaker(placeholderMaker);
    c.byName.emplace(setName, set);
    return set;
}

}  // namespace rk
