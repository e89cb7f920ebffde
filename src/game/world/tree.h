// tree: a standing tree or flower. Trees block walkers, may carry a tree sitter, are sawn down by rippers, run
// over by heavy vehicles and burn when a blast reaches them, the fire spreading to the trees beside them; felled
// and burnt trees leave a stump and ash. Trees thrown out by a flower bomb grow in and stun what they land among.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/physics/physics_body_2d.h"
#include "game/loader/loaded_objects.h"
#include "game/player/player_encounters.h"
#include "game/world/world_links.h"

namespace rk {
class AnimatedSprite;
class Area2D;
class CollisionShape2D;
class Sprite;
class Timer;
class Tween;
}  // namespace rk

namespace game {

class Tree;

// The collision layer bit a tree ripper's body carries: a tree's rip area looks for rippers alone, so trees packed
// together never sit in each other's rip areas.
inline constexpr int kRipperLayer = 14;

// The ripper enemy's start of its cut at a tree that the tree's rip area met (its movement mode is already 161).
struct TreeCutter {
    virtual ~TreeCutter() = default;
    virtual void startCutting(Tree& tree) = 0;
};

// The texture of a tree index: 0 to 3 "tree1" to "tree4", 4 to 42 "tree6" to "tree44", 43 to 55 "flower 1" to
// "flower 13", 56 to 60 "flower 15" to "flower 19".
std::string treeTexture(int treeType);

class Tree : public rk::StaticBody2D,
             public LoadedProp,
             public ThrownTreeSetup,
             public TreeExplodable,
             public FellableTree {
    PropFields fields_;  // first: the named fields below refer into it

public:
    static constexpr int kFirstFlower = 43;
    static constexpr double kCutRate = 25;  // health per second per cutter
    static constexpr int kGameOverTrees = 150;
    static constexpr double kStepPeriod = 0.1;

    Tree();

    PropFields& propFields() override { return fields_; }
    void setThrownTree(int type, rk::Vec2 to) override;

    // --- set by the creator ---
    int& treeType{fields_.treeType};
    std::uint64_t& theSitter{fields_.theSitter};  // the sitter's instance id, 0 for none
    rk::NodeRef<rk::Node>& sitObj{fields_.sitObj};
    int isThrown = 0;
    rk::Vec2 destination;

    // --- state ---
    int status = 0;  // above 0: cutters at work; -1 and below: felled, counting its removal steps
    double health = 100;
    int attackedFrom = 1;
    int fireStatus = 0;
    double tweenTime = 0;

    void startCut(int which = -2);
    void stopCut();
    // A heavy vehicle runs the tree over, falling toward `whichDirr` (1 right, -1 left).
    void knockDown(int whichDirr) override;
    int treeStatus() const override { return status; }
    void cutDown(int doAnyway = -1);
    void explode() override;
    void set_health_bar();

    bool burning() const;
    bool isFlower() const { return treeType >= kFirstFlower; }
    rk::Sprite* picture() const { return picture_; }
    rk::AnimatedSprite* healthbar() const { return healthbar_; }
    rk::CollisionShape2D* blockingShape() const { return shape_; }
    rk::Area2D* alertArea() const { return alertarea_; }
    rk::Area2D* ripArea() const { return riparea_; }

    void enterTree() override;
    void exitTree() override;
    void ready() override;
    void process(double dt) override;

protected:
    std::string_view nameHint() const override { return "Tree"; }

private:
    void removalStep();
    void burnStep();
    void addStump();
    rk::Node2D* sitter() const;
    void _on_firearea_body_entered(rk::Node* body);
    void _on_riparea_body_entered(rk::Node* body);
    void _on_alertarea_body_entered(rk::Node* body);

    WorldLinks links_;
    rk::Sprite* picture_ = nullptr;
    rk::AnimatedSprite* healthbar_ = nullptr;
    rk::AnimatedSprite* fire_ = nullptr;
    rk::Area2D* firearea_ = nullptr;
    rk::Area2D* riparea_ = nullptr;
    rk::Area2D* alertarea_ = nullptr;
    rk::CollisionShape2D* shape_ = nullptr;
    rk::CollisionShape2D* fireShape_ = nullptr;
    rk::CollisionShape2D* alertShape_ = nullptr;
    rk::Tween* tween_ = nullptr;
    rk::Timer* timer_ = nullptr;
    double scale_ = 1;
    double glideLeft_ = 0;
};

}  // namespace game
