// Signal<Args...>: ordered callbacks whose connections die with their owner or with the signal.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <utility>
#include <deque>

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

    // Connects a handler owned by `owner` (may be null for a free handler). `key` names the handler and must be a
    // string literal: connecting the same (owner, key) again does nothing. An empty key makes every connection
    // distinct.
    void connect(const Object* owner, std::string_view key, Slot fn, unsigned flags = kConnectDefault) {
        if (!key.empty() && isConnected(owner, key)) return;
        Connection c;
        c.owner = owner;
        if (owner) c.token = owner->lifeToken();
        c.hasOwner = owner != nullptr;
        c.key = key;
        c.fn = std::move(fn);
        c.oneShot = (flags & kConnectOneShot) != 0;
        slots_.push_back(std::move(c));
    }
    void connect(const Object* owner, Slot fn, unsigned flags = kConnectDefault) {
        connect(owner, std::string_view{}, std::move(fn), flags);
    }

    // Removes the connection (owner, key); with an empty key, every connection of the owner.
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
    // handlers disconnected during it are skipped.
    void emit(Args... args) {
        const std::size_t n = slots_.size();
        ++emitting_;
        for (std::size_t i = 0; i < n; ++i) {
            if (slots_[i].dead) continue;
            if (!slots_[i].ownerAlive()) {
                slots_[i].dead = true;
                continue;
            }
            if (slots_[i].oneShot) slots_[i].dead = true;
            // A deque keeps this reference valid while the handler connects more slots.
            slots_[i].fn(args...);
        }
        --emitting_;
        compactIfIdle();
    }
    void operator()(Args... args) { emit(args...); }

private:
    struct Connection {
        const Object* owner = nullptr;
        std::weak_ptr<const void> token;
        bool hasOwner = false;
        std::string_view key;
        Slot fn;
        bool oneShot = false;
        bool dead = false;
        bool ownerAlive() const { return !hasOwner || !token.expired(); }
    };

    void compactIfIdle() {
        if (emitting_ != 0) return;
        std::erase_if(slots_, [](const Connection& c) { return c.dead || !c.ownerAlive(); });
    }

    std::deque<Connection> slots_;
    int emitting_ = 0;
};

}  // namespace rk
