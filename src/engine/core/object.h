// Base of everything that can own signal connections: a liveness token that connections watch.
#pragma once

#include <memory>

namespace rk {

class Object {
public:
    Object() : alive_(std::make_shared<char>(0)) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    // Expires when this object is destroyed; connections and deferred calls check it before running.
    std::weak_ptr<const void> lifeToken() const { return alive_; }

protected:
    // Expires the token ahead of destruction, so that nothing owned by this object runs while its parts are
    // being torn down.
    void expireLifeToken() { alive_.reset(); }

private:
    std::shared_ptr<char> alive_;
};

}  // namespace rk
