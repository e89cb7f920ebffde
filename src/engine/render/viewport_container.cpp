// The viewport container: a control that holds a world and its current camera.
#include "engine/render/viewport_container.h"

#include "engine/render/camera_2d.h"

namespace rk {

ViewportContainer::ViewportContainer(std::string_view name) : Control(name) {
    addKind(kKindViewportContainer);
    setSize(kDesignSize);
}

Camera2D* ViewportContainer::currentCamera() const { return camera_.get(); }

}  // namespace rk
