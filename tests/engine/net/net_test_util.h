// Helpers for the transport tests: the call table, an event recorder and a bounded poll loop.
#pragma once

#include <enet/enet.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/net/enet_transport.h"

namespace rk::test {

inline constexpr std::array<std::string_view, 5> kCalls = {"receive", "s_flush", "client_receive_full_positions",
                                                           "client_receive_positions", "server_receive_position"};
enum CallIndex { kReceive, kFlush, kFullPositions, kPositions, kServerPosition };

struct Event {
    enum Type { PeerConnected, PeerDisconnected, ConnectedToServer, ConnectionFailed, ServerDisconnected, Call };
    Event(Type type, int peer = 0, int call = -1, std::string text = {})
        : type(type), peer(peer), call(call), text(std::move(text)) {}
    Type type;
    int peer;  // peer of the notice, or the sender of a call
    int call;
    std::string text;
    bool operator==(const Event&) const = default;
};

// Records every event of one transport, in order; its connections die with it.
struct Recorder : Object {
    std::vector<Event> events;
    int idAtConnected = -1;  // uniqueId() as seen from inside connectedToServer

    void attach(EnetTransport& net) {
        net.peerConnected().connect(this, [this](int id) { events.push_back({Event::PeerConnected, id}); });
        net.peerDisconnected().connect(this, [this](int id) { events.push_back({Event::PeerDisconnected, id}); });
        net.connectedToServer().connect(this, [this, &net] {
            idAtConnected = net.uniqueId();
            events.push_back({Event::ConnectedToServer});
        });
        net.connectionFailed().connect(this, [this] { events.push_back({Event::ConnectionFailed}); });
        net.serverDisconnected().connect(this, [this] { events.push_back({Event::ServerDisconnected}); });
        net.callReceived().connect(this, [this](int sender, int call, std::string_view text) {
            events.push_back({Event::Call, sender, call, std::string(text)});
        });
    }
    int count(Event::Type type) const {
        int n = 0;
        for (const Event& e : events) n += e.type == type;
        return n;
    }
    std::vector<Event> calls() const {
        std::vector<Event> out;
        for (const Event& e : events)
            if (e.type == Event::Call) out.push_back(e);
        return out;
    }
    bool has(Event::Type type, int peer) const {
        for (const Event& e : events)
            if (e.type == type && e.peer == peer) return true;
        return false;
    }
};

// Collects console lines while it lives.
struct ConsoleCapture {
    std::string text;
    ConsoleCapture() {
        setLogSink([this](std::string_view line, bool) {
            text.append(line);
            text.push_back('\n');
        });
    }
    ~ConsoleCapture() { setLogSink({}); }
    bool has(std::string_view part) const { return text.find(part) != std::string::npos; }
};

// Something that is polled once per loop turn: a transport or a raw ENet host.
using Pump = std::function<void()>;

inline Pump pumpOf(EnetTransport& net) {
    return [&net] { net.poll(); };
}

// Polls every pump until done() holds or the time is up; returns done().
inline bool pumpUntil(const std::function<bool()>& done, const std::vector<Pump>& pumps,
                      std::chrono::milliseconds limit = std::chrono::milliseconds(5000)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        for (const Pump& pump : pumps) pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Polls for a fixed time, for checks that something does not happen.
inline void pumpFor(std::chrono::milliseconds time, const std::vector<Pump>& pumps) {
    pumpUntil([] { return false; }, pumps, time);
}

// A bare ENet host, for speaking the wire format by hand.
struct RawHost {
    ENetHost* host = nullptr;
    ENetPeer* peer = nullptr;         // a raw client's connection
    std::vector<ENetEvent> received;  // receive events keep their packets until destruction

    ~RawHost() {
        for (ENetEvent& e : received)
            if (e.packet) enet_packet_destroy(e.packet);
        if (host) enet_host_destroy(host);
    }
    void service() {
        ENetEvent event;
        while (host && enet_host_service(host, &event, 0) > 0) received.push_back(event);
    }
    Pump pump() {
        return [this] { service(); };
    }
    int count(ENetEventType type) const {
        int n = 0;
        for (const ENetEvent& e : received) n += e.type == type;
        return n;
    }
};

// A raw client connecting to 127.0.0.1:port with our two channels.
inline void openRawClient(RawHost& raw, std::uint16_t port) {
    enet_initialize();
    raw.host = enet_host_create(nullptr, 1, 2, 0, 0);
    ENetAddress address{};
    enet_address_set_host_ip(&address, "127.0.0.1");
    address.port = port;
    raw.peer = enet_host_connect(raw.host, &address, 2, 0);
}

// A raw host listening on 127.0.0.1 on a free port; returns the port.
inline std::uint16_t openRawServer(RawHost& raw) {
    enet_initialize();
    ENetAddress address{};
    enet_address_set_host_ip(&address, "127.0.0.1");
    address.port = 0;
    raw.host = enet_host_create(&address, 4, 2, 0, 0);
    return raw.host ? raw.host->address.port : 0;
}

inline void sendRaw(ENetPeer* peer, std::uint8_t channel, const std::vector<std::uint8_t>& bytes, enet_uint32 flags) {
    ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), flags);
    if (enet_peer_send(peer, channel, packet) < 0) enet_packet_destroy(packet);
}

inline std::vector<std::uint8_t> callBytes(std::uint8_t index, std::string_view text) {
    std::vector<std::uint8_t> bytes(2 + text.size());
    bytes[1] = index;
    std::copy(text.begin(), text.end(), bytes.begin() + 2);
    return bytes;
}

inline std::vector<std::uint8_t> noticeBytes(std::uint8_t kind, std::uint32_t id) {
    return {kind, std::uint8_t(id), std::uint8_t(id >> 8), std::uint8_t(id >> 16), std::uint8_t(id >> 24)};
}

}  // namespace rk::test
