// Prepared scenes: named builders of node trees. Each subsystem registers the scenes it makes; the level scene
// holds the table from which the loader and the other scripts create objects.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/node.h"

namespace game {

class PreparedScene {
public:
    using Builder = std::function<std::unique_ptr<rk::Node>()>;

    PreparedScene() = default;
    PreparedScene(std::string name, Builder build) : name_(std::move(name)), build_(std::move(build)) {}

    const std::string& name() const { return name_; }
    // False for an empty slot (a type code without a scene).
    explicit operator bool() const { return static_cast<bool>(build_); }
    // A fresh node tree, or null for an empty slot.
    std::unique_ptr<rk::Node> instance() const { return build_ ? build_() : nullptr; }
    template <class T>
    std::unique_ptr<T> instanceAs() const {
        std::unique_ptr<rk::Node> n = instance();
        if (auto* t = dynamic_cast<T*>(n.get())) {
            n.release();
            return std::unique_ptr<T>(t);
        }
        return nullptr;
    }

private:
    std::string name_;
    Builder build_;
};

// Builders by scene name. Asking for a name nobody registered logs the name and yields a plain 2D node.
class SceneLibrary {
public:
    void add(std::string name, PreparedScene::Builder build);
    bool has(std::string_view name) const;
    PreparedScene get(std::string_view name) const;

private:
    std::map<std::string, PreparedScene::Builder, std::less<>> builders_;
};

// The table of prepared scenes held by the level scene, loaded with it, named as the scripts name them.
struct PreparedScenes {
    explicit PreparedScenes(const SceneLibrary& library);

    PreparedScene waitRes, gamepadMenuRes, doorRes, senateRes, senateResource, serverHighScoresResource,
        signResource, slideshowRes, bannerdropResource, shellResource, treeResource, indicateResource,
        trophyResource, highScores, submitScores, flagResource0, clickResource, bannerResource, movableResource,
        npcResource0, npcResource2, npcResource5, nurseResource0, carResource0, itemResource0, tagResource,
        windowResource0, messageResource, playerRes, feedResource;

    // Pictures and skins, by asset name.
    std::string mutualaidResource = "Graphics/mutualaid.png";
    std::string healthbarGreen = "Graphics/healthbar.png";
    std::string healthbarOrange = "Graphics/healthbarorange.png";
    std::string healthbarRed = "Graphics/healthbarred.png";
    std::string skinBramwick = "bramwick", skinQuarnby = "quarnby", skinVeddick = "veddick",
                skinTessaly = "tessaly";

    // Enemy scenes; the field number is the type code minus one for codes 1 to 8, the code itself from 9 on.
    PreparedScene enemyResource0, enemyResource1, enemyResource2, enemyResource3, enemyResource4, enemyResource5,
        enemyResource6, enemyResource7, enemyResource9, enemyResource10, enemyResource11, enemyResource12,
        enemyResource13, enemyResource14, enemyResource15, enemyResource16, enemyResource17, enemyResource29,
        enemyResource31, enemyResource35, enemyResource40, enemyResource41, enemyResource415, enemyResource42,
        enemyResource50, enemyResource55, enemyResource56, enemyResource57, enemyResource58, enemyResource59,
        enemyResource60, corvathResource;

    // The scene that creates a character of `enemyType` (the limo for type 41 when asked); null for a code
    // without a scene.
    const PreparedScene* enemyScene(int enemyType, bool limo = false) const;
};

}  // namespace game
