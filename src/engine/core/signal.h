// Signal<Args...>: ordered callbacks whose connections die with their owner or with the signal.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/object.h"

namespace rk {

enum ConnectFlags : unsigned {
    kConnectDefault = 0,
    kConnectOneShot = 1u << 0,  // disconnected right before its first call
};

template <class... Args>
class Signal {
public:
    using Slot = std::function<void(Args...)>;

    Signal() = default;
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;
    ~Signal() {
        // Tells a running emit() that the signal is gone, so it touches nothing more.
        if (emitGuard_) *emitGuard_ = true;
    }

    // Connects a handler owned by `owner` (may be null for a free handler). `key` names the handler: connecting
    // the same (owner, key) again does nothing. An empty key makes every connection distinct. Bound arguments
    // travel in the handler's captures.
    void connect(const Object* owner, std::string_view key, Slot fn, unsigned flags = kConnectDefault) {
        if (!fn) return;
        if (!key.empty() && isConnected(owner, key)) return;
        Connection c;
        c.owner = owner;
        if (owner) c.token = owner->lifeToken();
        c.hasOwner = owner != nullptr;
        c.key = key;
        c.fn = std::make_shared<Slot>(std::move(fn));
        c.oneShot = (flags & kConnectOneShot) != 0;
        slots_.push_back(std::move(c));
    }
    void connect(const Object* owner, Slot fn, unsigned flags = kConnectDefault) {
        connect(owner, std::string_view{}, std::move(fn), flags);
    }

    // Removes the connection (owner, key); with an empty key, every connection of the owner. Safe from inside a
    // handler of this signal: the removed handlers are skipped for the rest of the emission.
    void disconnect(const Object* owner, std::string_view key = {}) {
        for (auto& c : slots_) {
            if (!c.dead && c.owner == owner && (key.empty() || c.key == key)) c.dead = true;
        }
        compactIfIdle();
    }
    void disconnectAll() {
        for (auto& c : slots_) c.dead = true;
        compactIfIdle();
    }

    bool isConnected(const Object* owner, std::string_view key) const {
        for (const auto& c : slots_) {
            if (!c.dead && c.owner == owner && c.key == key && c.ownerAlive()) return true;
        }
        return false;
    }
    bool hasConnections() const {
        for (const auto& c : slots_) {
            if (!c.dead && c.ownerAlive()) return true;
        }
        return false;
    }

    // Calls the live handlers in connection order. Handlers connected during the emission wait for the next one;
    // handlers disconnected during it are skipped. A handler may destroy the signal itself.
    void emit(Args... args) {
        const std::size_t n = slots_.size();
        bool destroyed = false;
        bool* outerGuard = emitGuard_;
        emitGuard_ = &destroyed;
        ++emitting_;
        for (std::size_t i = 0; i < n; ++i) {
            Connection& c = slots_[i];
            if (c.dead) continue;
            if (!c.ownerAlive()) {
                c.dead = true;
                continue;
            }
            if (c.oneShot) c.dead = true;
            // The copy keeps the handler alive even if the call disconnects it or destroys this signal.
            std::shared_ptr<Slot> fn = c.fn;
            (*fn)(args...);
            if (destroyed) {
                if (outerGuard) *outerGuard = true;
                return;
            }
        }
        emitGuard_ = outerGuard;
        --emitting_;
        compactIfIdle();
    }
    void operator()(Args... args) { emit(args...); }

private:
    struct Connection {
        const Object* owner = nullptr;
        std::weak_ptr<const void> token;
        bool hasOwner = false;
        bool oneShot = false;
        bool dead = false;
        std::string key;
        std::shared_ptr<Slot> fn;
        bool ownerAlive() const { return !hasOwner || !token.expired(); }
    };

    void compactIfIdle() {
        if (emitting_ != 0) return;
        std::erase_if(slots_, [](const Connection& c) { return c.dead || !c.ownerAlive(); });
    }

    std::vector<Connection> slots_;
    int emitting_ = 0;
    bool* emitGuard_ = nullptr;
};

}  // namespace rk
