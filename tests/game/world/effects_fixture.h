// The world-object fixture with the real effect scenes in place of the recording probes.
#pragma once

#include "game/world/effect_scenes.h"
#include "world_fixture.h"

namespace game::testing {

struct EffectsFixture : WorldFixture {
    explicit EffectsFixture(int role = 0, int twoPlayer = 0, bool realPlayer = false)
        : WorldFixture(role, twoPlayer, realPlayer) {
        registerEffectScenes(library);
        shell.sounds.clear();
    }

    // A prepared scene of the level, set up by `setUp` before it enters the level at `at`.
    template <class T, class F>
    T* add(std::string_view scene, rk::Vec2 at, F&& setUp) {
        std::unique_ptr<T> node = library.get(scene).instanceAs<T>();
        if (!node) return nullptr;
        node->setPosition(at);
        setUp(*node);
        return portal()->addChild(std::move(node));
    }
    template <class T>
    T* add(std::string_view scene, rk::Vec2 at) {
        return add<T>(scene, at, [](T&) {});
    }

    // Nodes of class T under the portal.
    template <class T>
    std::vector<T*> all() const {
        std::vector<T*> out;
        for (std::size_t i = 0; i < portal()->childCount(); ++i) {
            if (auto* t = dynamic_cast<T*>(portal()->child(i)); t && !t->isQueuedForDeletion()) out.push_back(t);
        }
        return out;
    }

    void seconds(double s) { frames(static_cast<int>(s * 60 + 0.5)); }
};

}  // namespace game::testing
