// Particle emission and motion on the frame clock.
#include "engine/render/particles_2d.h"

#include "engine/core/scene_tree.h"

#include <algorithm>
#include <cmath>

#include "engine/render/canvas.h"

namespace rk {

// Runs a fixed pool of particle slots from the tree's ticker: each tick ages and moves the live
// ones, then respawns the slots whose emission time falls within the step. Starting resets the
// cycle clock and sizes the pool, which must hold amount_ slots because emission indexes it by
// slot number. Drawing only reads the live slots.
Particles2D::~Particles2D() = default;

void Particles2D::enterTree() { tree()->addTicker(this, this); }

// Resizing keeps the remaining slots as they are, so live particles past a smaller amount vanish
// at once.
void Particles2D::setAmount(int n) {
    amount_ = std::clamp(n, 1, kMaxAmount);
    particles_.resize(static_cast<std::size_t>(amount_));
}

void Particles2D::setEmitting(bool on) {
    if (on == emitting_) return;
    emitting_ = on;
    if (on) {
        finished_ = false;
        cycleTime_ = 0.0;
        particles_.resize(static_cast<std::size_t>(amount_));
        // Explosive emitters burst at the start of the cycle.
        if (explosiveness_ >= 1.0) {
            for (auto& p : particles_) spawn(p);
        }
    }
}

void Particles2D::restart() {
    for (auto& p : particles_) p.alive = false;
    if (emitting_) {
        // setEmitting() returns early when the state is unchanged, so the flag is dropped first to
        // force a fresh cycle.
        emitting_ = false;
        setEmitting(true);
    }
}

int Particles2D::activeParticleCount() const {
    return static_cast<int>(std::count_if(particles_.begin(), particles_.end(), [](const Particle& p) { return p.alive; }));
}

void Particles2D::spawn(Particle& p) {
    const double base = direction_.angle();
    RandomSource& r = random_ ? *random_ : randomOf(*this);
    const double a = base + degToRad(randReal(r, -spread_, spread_));
    p.position = {};
    p.velocity = Vec2::fromAngle(a) * initialVelocity_;
    p.age = 0.0;
    p.alive = true;
}

void Particles2D::tick(double dt) {
    for (auto& p : particles_) {
        if (!p.alive) continue;
        p.age += dt;
        if (p.age >= lifetime_) {
            p.alive = false;
            continue;
        }
        // Velocity changes before position, so gravity already affects the movement of the same
        // step.
        p.velocity += gravity_ * dt;
        p.position += p.velocity * dt;
    }
    if (!emitting_) return;
    // Slot i is emitted at i x spacing into each cycle; explosive emitters spawn theirs at the cycle's start.
    const double before = cycleTime_;
    cycleTime_ += dt;
    emitBetween(before, std::min(cycleTime_, lifetime_), before == 0.0);
    if (cycleTime_ >= lifetime_) {
        if (oneShot_) {
            emitting_ = false;
            finished_ = true;
            // Both flags are set before the signal, so a handler sees the finished state. The
            // return keeps the wrap-around below from running for a one-shot emitter.
            emissionFinished.emit();
            return;
        }
        // The overshoot carries into the next cycle: with a lifetime of 1.0, a clock at 1.1 wraps
        // to 0.1, and slots due by then spawn now.
        cycleTime_ = std::fmod(cycleTime_, lifetime_);
        if (explosiveness_ >= 1.0) {
            for (auto& p : particles_) spawn(p);
        }
        emitBetween(0.0, cycleTime_, true);
    }
}

void Particles2D::emitBetween(double from, double to, bool includeFrom) {
    if (explosiveness_ >= 1.0) return;
    // Explosiveness packs the slots towards the start. With lifetime 1, amount 8 and explosiveness
    // 0.5 the spacing is 0.0625, so the last slot is due at 0.4375.
    const double spacing = lifetime_ * (1.0 - explosiveness_) / amount_;
    for (int i = 0; i < amount_; ++i) {
        const double t = i * spacing;
        if ((t > from || (includeFrom && t == from)) && t <= to) spawn(particles_[static_cast<std::size_t>(i)]);
    }
}

void Particles2D::draw(Canvas& canvas) {
    for (const auto& p : particles_) {
        if (!p.alive) continue;
        if (texture_) {
            const Vec2 size = texture_->size() * scaleAmount_;
            canvas.drawTextureRect(*texture_, Rect2(p.position - size * 0.5, size), color_);
        } else {
            const double s = 2.0 * scaleAmount_;
            canvas.drawRect(Rect2(p.position - Vec2{s, s} * 0.5, {s, s}), color_);
        }
    }
}

}  // namespace rk
