// Small self-freeing visual effects: smoke puffs (two kinds of which are gas), the smoke emitter, the one-shot
// flash, flying fragments, flower-bomb sparks, the boss's afterimage and water droplets.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/node2d.h"
#include "engine/physics/area_2d.h"
#include "game/player/contact_reads.h"
#include "game/enemies/field_projectiles.h"
#include "game/world/world_links.h"

namespace rk {
class AnimatedSprite;
class CollisionShape2D;
class Sprite;
}  // namespace rk

namespace game {

// One puff: 1 white drift, 2 tear gas, 3 small blast smoke, 4 violet gas. Gas puffs add their opacity to the
// `smokeValue` of players and NPCs that enter them.
class Smoke : public rk::Area2D, public SmokeCloudSetup {
public:
    Smoke();

    void setSmokeCloud(int type, double seconds, rk::Vec2 direction) override;

    double howLong = 5;
    int whatType = 1;
    rk::Vec2 theDirection;

    static constexpr double kGasRadius = 40.0;

    // Kinds 2 (tear gas) and 4 (violet gas) gas whoever stands in them; 1 and 3 only drift.
    static bool isGasKind(int kind) { return kind == 2 || kind == 4; }
    bool isGas() const { return isGasKind(whatType); }
    double opacity() const { return modulate().a; }
    double lifeLeft() const { return lifeLeft_; }
    // Whether the gas collider still adds exposure.
    bool gassing() const;
    rk::AnimatedSprite* picture() const { return picture_; }

    void ready() override;
    void process(double dt) override;

protected:
    std::string_view nameHint() const override { return "Smoke"; }

private:
    void onBodyEntered(rk::Node* body);

    rk::AnimatedSprite* picture_ = nullptr;
    rk::CollisionShape2D* shape_ = nullptr;
    double lifeLeft_ = 0;
};

// Releases puffs of its kind at random intervals around `howRapid` for `howLong` seconds (-1: for ever).
class Smoker : public rk::Node2D, public SmokerFields {
public:
    Smoker();

    int whatType = 1;
    double theAngle = 300;

    int puffsReleased() const { return released_; }

    void ready() override;
    void process(double dt) override;

protected:
    std::string_view nameHint() const override { return "Smoker"; }

private:
    void emit();

    double lifeLeft_ = 0;
    double nextPuff_ = 0.1;
    int released_ = 0;
    bool unseen_ = false;  // a drift kind on a headless server: its puffs would be pictures nobody sees
};

// A one-shot flash that frees itself when its animation ends.
class Flash : public rk::Node2D {
public:
    Flash();
    rk::AnimatedSprite* picture() const { return picture_; }
    void ready() override;

protected:
    std::string_view nameHint() const override { return "Flash"; }

private:
    rk::AnimatedSprite* picture_ = nullptr;
};

// The hop of fragments and sparks: the picture rises 30 px over the first half of the life and falls back.
double fragmentHop(double elapsed, double life);

// A flying fragment: "shard" glass, "rock", "tree" chips or "random" (glass or rock).
class Shard : public rk::Node2D, public ShardSetup {
public:
    Shard();

    std::string rockType = "shard";
    double explodeSpeed = 300;

    rk::Vec2 drift() const { return drift_; }
    double life() const { return life_; }
    rk::AnimatedSprite* picture() const { return picture_; }

    void setShardKind(std::string_view kind) override;
    void ready() override;
    void process(double dt) override;

protected:
    std::string_view nameHint() const override { return "shard"; }

private:
    void showKind();

    rk::AnimatedSprite* picture_ = nullptr;
    rk::AnimatedSprite* chips_ = nullptr;
    rk::Vec2 drift_;
    double spin_ = 0;
    double life_ = 0.3;
    double elapsed_ = 0;
    bool setUp_ = false;
};

// A flower-bomb spark, coloured 0 to 6 (0 draws one).
class Spark : public rk::Node2D, public SparkSetup {
public:
    Spark();

    std::string rockType = "spark";
    double explodeSpeed = 300;
    int theColor = 0;

    // The tint of a colour 0 to 6, before its opacity is raised.
    static rk::Color colourTint(int colour);

    rk::Vec2 drift() const { return drift_; }
    rk::AnimatedSprite* picture() const { return picture_; }

    void setSparkColour(int colour) override;
    void ready() override;
    void process(double dt) override;

protected:
    std::string_view nameHint() const override { return "spark"; }

private:
    void applyColour();

    rk::AnimatedSprite* picture_ = nullptr;
    rk::Vec2 drift_;
    double spin_ = 0;
    double life_ = 0.6;
    double growTime_ = 0.7;
    double growTo_ = 3;
    double elapsed_ = 0;
    bool setUp_ = false;
};

// The main boss's afterimage: fades out over 0.5 s.
class VostrelBlack : public rk::Node2D {
public:
    VostrelBlack();
    static constexpr double kFade = 0.5;
    void process(double dt) override;

protected:
    std::string_view nameHint() const override { return "VostrelBlack"; }

private:
    double elapsed_ = 0;
};

// A water droplet thrown out where a water jet strikes.
class Splash : public rk::Node2D {
public:
    Splash();

    double heading = 0;  // degrees

    void ready() override;
    void process(double dt) override;

protected:
    std::string_view nameHint() const override { return "splash"; }

private:
    rk::Sprite* picture_ = nullptr;
    double life_ = 0.5;
    double left_ = 0.5;
};

}  // namespace game
