// Camera2D: the view of a world (the root's, or a ViewportContainer's) centred on its global position plus offset,
// with smoothing and limits; CameraShake moves a camera's offset to random points.
#pragma once

#include <cstdint>

#include "engine/core/node2d.h"
#include "engine/core/node_ref.h"
#include "engine/core/random.h"
#include "engine/core/scene_tree.h"

namespace rk {

class ViewportContainer;

class Camera2D : public Node2D, public FrameTicker {
public:
    using Node2D::Node2D;
    ~Camera2D() override;

    // The view of this camera's world follows it from now on (the world is the nearest ViewportContainer above,
    // else the root). Called before the camera enters a tree, it takes effect on entering.
    void makeCurrent();
    // Stops being the current camera of its world.
    void clearCurrent();
    bool isCurrent() const;

    Vec2 offset() const { return offset_; }
    void setOffset(Vec2 o) { offset_ = o; }

    bool smoothingEnabled() const { return smoothing_; }
    void setSmoothingEnabled(bool on) { smoothing_ = on; }
    double smoothingSpeed() const { return smoothingSpeed_; }
    void setSmoothingSpeed(double s) { smoothingSpeed_ = s; }
    // The smoothed position jumps to the target.
    void resetSmoothing();
    // Recomputes the view from the current position now, without waiting for the frame clock.
    void forceUpdateScroll();
    // Both: the view is exactly at the camera at once.
    void snap() {
        resetSmoothing();
        forceUpdateScroll();
    }

    // World limits of the view's edges.
    int limitLeft() const { return limitLeft_; }
    int limitTop() const { return limitTop_; }
    int limitRight() const { return limitRight_; }
    int limitBottom() const { return limitBottom_; }
    void setLimits(int left, int top, int right, int bottom);
    void setLimitLeft(int v) { limitLeft_ = v; }
    void setLimitTop(int v) { limitTop_ = v; }
    void setLimitRight(int v) { limitRight_ = v; }
    void setLimitBottom(int v) { limitBottom_ = v; }

    // The world point at the view's centre, and the world rectangle shown (as of the last update).
    Vec2 viewCenter() const { return viewCenter_; }
    Rect2 viewRect() const;
    // Size of the view: the world's container size, else the design screen.
    Vec2 viewSize() const;

    void tick(double dt) override;
    void enterTree() override;
    void exitTree() override;

protected:
    std::string_view nameHint() const override { return "Camera2D"; }

private:
    void update(double dt);
    Vec2 clampToLimits(Vec2 center) const;

    Vec2 offset_{};
    bool smoothing_ = false;
    double smoothingSpeed_ = 5.0;
    int limitLeft_ = -10000000;
    int limitTop_ = -10000000;
    int limitRight_ = 10000000;
    int limitBottom_ = 10000000;
    ViewportContainer* world_ = nullptr;  // the container whose world holds the camera, while in the tree
    Vec2 smoothed_{};
    Vec2 viewCenter_{};
    bool primed_ = false;
    bool wantCurrent_ = false;
    bool ticking_ = false;
};

// The current camera of the root world of `tree`, or null.
Camera2D* rootWorldCamera(SceneTree& tree);
// The ViewportContainer whose world holds `node`, or null for the root world.
ViewportContainer* worldContainerOf(const Node* node);

// Shakes a camera by moving its offset to a random point every 1/frequency seconds with a sine in-out ease, and
// back to zero at the end (the points and the ease come from the core's random source and easing). Runs on
// the frame clock and follows the pause state of this node.
class CameraShake : public Node, public FrameTicker {
public:
    using Node::Node;
    ~CameraShake() override;

    // Shakes `camera()` for `duration` seconds within +-amplitude pixels. A shake of lower priority than the one
    // running is ignored.
    void start(double duration, double frequency, double amplitude, int priority = 0);
    void stop();
    bool isShaking() const { return active_; }
    int priority() const { return priority_; }

    // The shaken camera: the one set here, else the parent when it is a Camera2D.
    Camera2D* camera() const;
    void setCamera(Camera2D* camera) { camera_ = camera; }
    // The source of the random points: its tree's unless set (not owned).
    void setRandomSource(RandomSource* source) { random_ = source; }

    void tick(double dt) override;
    void enterTree() override;
    void exitTree() override;

protected:
    std::string_view nameHint() const override { return "CameraShake"; }

private:
    void nextSegment(bool last);

    NodeRef<Camera2D> camera_;
    bool active_ = false;
    bool ending_ = false;
    int priority_ = 0;
    double remaining_ = 0.0;
    double period_ = 0.0;
    double amplitude_ = 0.0;
    double segmentTime_ = 0.0;
    Vec2 from_{}, to_{};
    RandomSource* random_ = nullptr;
    bool ticking_ = false;
};

}  // namespace rk
