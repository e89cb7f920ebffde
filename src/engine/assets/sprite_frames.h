// SpriteFrames: a set of named animations (frames, speed, loop), shared by the animated sprites that show it,
// and the cache that looks frame sets up by the game's names.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/assets/texture.h"

namespace rk {

struct SpriteAnimation {
    std::string name;
    std::vector<TextureRef> frames;
    double speed = 5.0;  // frames per second
    bool loop = true;
};

class SpriteFrames {
public:
    // Makes an animation asked for by name that the set lacks (placeholder sets); null when it cannot.
    using AnimationMaker = std::function<bool(std::string_view name, SpriteAnimation& out)>;

    explicit SpriteFrames(std::string name = {});

    const std::string& name() const { return name_; }

    // The animation, or null. A set with a maker makes missing animations on first ask (up to a bound).
    const SpriteAnimation* animation(std::string_view name) const;
    bool hasAnimation(std::string_view name) const { return animation(name) != nullptr; }
    std::vector<std::string> animationNames() const;

    // Adds an empty animation (or returns the existing one).
    SpriteAnimation& addAnimation(std::string_view name);
    void removeAnimation(std::string_view name);
    void addFrame(std::string_view animation, TextureRef frame);
    void setSpeed(std::string_view animation, double fps);
    void setLoop(std::string_view animation, bool loop);

    int frameCount(std::string_view animation) const;
    double speed(std::string_view animation) const;
    bool loop(std::string_view animation) const;
    // The frame texture, or null when out of range.
    TextureRef frame(std::string_view animation, int index) const;

    void setAnimationMaker(AnimationMaker maker) { maker_ = std::move(maker); }
    // Changes whenever animations are added, removed or edited; sprites re-resolve when it moves.
    std::uint64_t version() const { return version_; }

private:
    struct StringHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    SpriteAnimation* find(std::string_view name) const;

    std::string name_;
    mutable std::unordered_map<std::string, std::unique_ptr<SpriteAnimation>, StringHash, std::equal_to<>> anims_;
    mutable std::vector<std::string> order_;
    AnimationMaker maker_;
    mutable std::uint64_t version_ = 0;
};

using SpriteFramesRef = std::shared_ptr<SpriteFrames>;

// The frame set for a game name ("police", "Graphics/head"): each frame is the picture "<name>/<animation>_<i>.png"
// when those files exist under the data folder, else a placeholder set whose animations, frame counts, speeds and
// loops come from a table of known animation names. Never null; the same set for the same name.
SpriteFramesRef loadSpriteFrames(std::string_view name);

}  // namespace rk
