// Particles2D: a CPU particle emitter simulated on the frame clock. A one-shot emitter emits one cycle of
// `amount` particles over its lifetime (all at once with explosiveness 1), then stops emitting and reports
// emissionFinished; its particles live out their lifetime.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/assets/texture.h"
#include "engine/core/node2d.h"
#include "engine/core/random.h"
#include "engine/core/scene_tree.h"
#include "engine/core/signal.h"

namespace rk {

class Particles2D : public Node2D, public FrameTicker {
public:
    using Node2D::Node2D;
    ~Particles2D() override;

    static constexpr int kMaxAmount = 4096;

    bool emitting() const { return emitting_; }
    // Starting restarts the cycle; a one-shot emitter runs one cycle per start.
    void setEmitting(bool on);
    // Clears live particles and restarts the cycle when emitting.
    void restart();
    // True once a one-shot cycle has ended (until emitting starts again).
    bool isEmissionFinished() const { return finished_; }
    int activeParticleCount() const;

    int amount() const { return amount_; }
    void setAmount(int n);
    double lifetime() const { return lifetime_; }
    void setLifetime(double s) { lifetime_ = s > 0.001 ? s : 0.001; }
    bool oneShot() const { return oneShot_; }
    void setOneShot(bool on) { oneShot_ = on; }
    double explosiveness() const { return explosiveness_; }
    void setExplosiveness(double e) { explosiveness_ = e < 0 ? 0 : (e > 1 ? 1 : e); }

    // Emission direction (a vector), spread in degrees either side, speed in px/s, gravity in px/s^2.
    Vec2 direction() const { return direction_; }
    void setDirection(Vec2 d) { direction_ = d; }
    double spread() const { return spread_; }
    void setSpread(double degrees) { spread_ = degrees; }
    double initialVelocity() const { return initialVelocity_; }
    void setInitialVelocity(double v) { initialVelocity_ = v; }
    Vec2 gravity() const { return gravity_; }
    void setGravity(Vec2 g) { gravity_ = g; }
    double scaleAmount() const { return scaleAmount_; }
    void setScaleAmount(double s) { scaleAmount_ = s; }

    // Particle colour (unclamped; multiplied with the node's tint).
    const Color& color() const { return color_; }
    void setColor(const Color& c) { color_ = c; }
    // Drawn per particle, centred; without one a particle is a 2 x 2 square.
    const TextureRef& texture() const { return texture_; }
    void setTexture(TextureRef t) { texture_ = std::move(t); }

    // The source of emission angles: its tree's unless set (not owned).
    void setRandomSource(RandomSource* source) { random_ = source; }

    Signal<> emissionFinished;

    void tick(double dt) override;
    void draw(Canvas& canvas) override;
    void enterTree() override;

protected:
    std::string_view nameHint() const override { return "Particles2D"; }

private:
    struct Particle {
        Vec2 position;
        Vec2 velocity;
        double age = 0.0;
        bool alive = false;
    };
    void spawn(Particle& p);
    void emitBetween(double from, double to, bool includeFrom);

    std::vector<Particle> particles_;
    bool emitting_ = false;
    bool finished_ = false;
    double cycleTime_ = 0.0;
    int amount_ = 8;
    double lifetime_ = 1.0;
    bool oneShot_ = false;
    double explosiveness_ = 0.0;
    Vec2 direction_{1, 0};
    double spread_ = 45.0;
    double initialVelocity_ = 0.0;
    Vec2 gravity_{0, 98};
    double scaleAmount_ = 1.0;
    Color color_{};
    TextureRef texture_;
    RandomSource* random_ = nullptr;
};

}  // namespace rk
