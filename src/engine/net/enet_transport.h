// Reliable-UDP transport over ENet with peer ids, relayed join/leave notices and named remote calls.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/signal.h"
#include "engine/net/net_wire.h"

typedef struct _ENetHost ENetHost;
typedef struct _ENetPeer ENetPeer;
typedef struct _ENetPacket ENetPacket;

namespace rk {

// Result of opening a transport; printed by callers as a number.
enum class NetError : int {
    Ok = 0,
    AlreadyOpen = 1,
    BadArgument = 2,
    ResolveFailed = 3,
    CreateFailed = 4,
    ConnectFailed = 5,
};

enum class Delivery { Reliable, Unreliable };

enum class NetStatus { Disconnected, Connecting, Connected };

// One transport is either a host (peer id 1, up to kMaxPeers connections) or a client of one host.
// All events are raised from poll(), on the caller's thread. A handler may close() the transport or
// destroy it; poll() then returns at once and raises nothing more.
class EnetTransport {
    struct Signals;

public:
    static constexpr int kHostId = 1;
    static constexpr int kAllPeers = 0;  // target of send(): every client (host) or the host (client)
    static constexpr int kMaxClients = 16;
    // Connections a host may hold at once: its players and the connections still joining.
    static constexpr int kMaxPeers = 64;
    // Largest call packet accepted from a client and from the host.
    static constexpr std::size_t kMaxCallFromClient = 16 * 1024;
    static constexpr std::size_t kMaxCallFromHost = 8 * 1024 * 1024;
    // Shorter texts are sent plain: a packed call has a longer header and FastLZ gains little on them.
    static constexpr std::size_t kPackFrom = 24;
    // Events delivered by one poll(); the rest wait for the next, so a flood cannot stall a frame.
    static constexpr int kMaxEventsPerPoll = 4096;

    // callNames is the table of remote calls (at most 255 distinct names); both ends use the same table.
    explicit EnetTransport(std::span<const std::string_view> callNames);
    EnetTransport(std::initializer_list<std::string_view> callNames);
    ~EnetTransport();
    EnetTransport(const EnetTransport&) = delete;
    EnetTransport& operator=(const EnetTransport&) = delete;

    // Opens a host on port (0 picks a free one, see localPort()) for at most maxPeers connections at once.
    // bindAddress is a dotted IPv4 address; empty binds every interface.
    NetError createServer(std::uint16_t port, int maxPeers = kMaxClients, std::string_view bindAddress = {});
    // Resolves address (dotted IPv4 or host name; may block) and starts connecting to it. The outcome
    // arrives as connectedToServer or connectionFailed. bindAddress picks the local address to send from.
    NetError createClient(std::string_view address, std::uint16_t port, std::string_view bindAddress = {});
    // Tells connected peers at once and releases the socket. Safe from inside a handler; idempotent.
    void close();

    // Services ENet and raises every waiting event. Call once per frame, paused or not.
    void poll();

    // FastLZ compression of every call that it makes smaller; both ends must agree (a transport without it
    // drops packed calls). Kept across close and reopen.
    void setCompression(bool on);
    bool compression() const { return compression_; }

    bool isOpen() const { return host_ != nullptr; }
    bool isServer() const { return isOpen() && server_; }
    NetStatus status() const { return status_; }
    // 1 on a host; on a client the id the host gave it, known from connectedToServer on; 0 otherwise.
    int uniqueId() const { return uniqueId_; }
    std::uint16_t localPort() const;
    // Bytes of every datagram this transport has sent, ENet's own headers and acknowledgements included.
    std::uint64_t bytesSent() const;

    std::size_t callCount() const { return callNames_.size(); }
    std::string_view callName(int call) const;   // empty outside the table
    int callIndex(std::string_view name) const;  // -1 when the name is not in the table

    // Sends one call with its text argument. peer is a client id or kAllPeers on a host, kHostId or
    // kAllPeers on a client. Reliable calls share one ordered channel; unreliable ones use another.
    // False when the call is unknown, too large, the peer unknown or the transport not connected.
    bool send(int peer, int call, std::string_view text, Delivery delivery = Delivery::Reliable);
    bool send(int peer, std::string_view callName, std::string_view text, Delivery delivery = Delivery::Reliable);

    // Host only. The ids of the connections that have had their welcome.
    std::vector<int> peerIds() const;
    // Host only. The peer's IPv4 address as "a.b.c.d", empty for an unknown peer.
    std::string peerAddress(int peer) const;
    // Host only. Starts a graceful disconnect; peerDisconnected follows once it completes. A non-zero reason
    // reaches the client as disconnectReason().
    bool disconnectPeer(int peer, std::uint32_t reason = 0);

    // Host only. Asked for each new connection before its welcome, with its id and address: 0 admits it, any
    // other value turns it away with that reason, unannounced (no welcome, no peerConnected). It must not close
    // or destroy the transport.
    using Admission = std::function<std::uint32_t(int peer, std::string_view address)>;
    void setAdmission(Admission admission) { admission_ = std::move(admission); }

    // Client: the reason the host gave when it ended the connection, 0 for none; kept from the
    // connectionFailed or serverDisconnected event until the next createClient.
    std::uint32_t disconnectReason() const { return disconnectReason_; }

    // Peer ids are handed out in order from 100000, never twice in this object's life: short ids keep the
    // messages that name players small. A host that has used them all up turns further connections away.

    // Events. On a client, peerConnected and peerDisconnected report the other clients the host announces.
    Signal<int>& peerConnected();     // (peer id)
    Signal<int>& peerDisconnected();  // (peer id)
    Signal<>& connectedToServer();    // uniqueId() is known by now
    Signal<>& connectionFailed();
    Signal<>& serverDisconnected();
    // (sender, call index, text): the sender comes from the ENet peer, never from the message; the text is
    // valid only during the handler.
    Signal<int, int, std::string_view>& callReceived();

private:
    void handleServerEvent(int type, ENetPeer* peer, ENetPacket* packet);
    std::string addressText(const ENetPeer* peer) const;
    // Decodes a received packet, unpacking a packed call whose text is at most `textLimit` bytes into unpacked_.
    // `refused`: a packed call reached this transport while it does not compress.
    wire::DecodeError decodeReceived(const ENetPacket& packet, std::size_t textLimit, wire::Message& out,
                                     bool& refused);
    void handleClientEvent(int type, ENetPeer* peer, ENetPacket* packet, std::uint32_t data);
    void resetState();
    void applyLimits();
    std::optional<std::int32_t> nextPeerId();
    int slotOf(const ENetPeer* peer) const;
    ENetPeer* peerById(int peer) const;
    bool sendPacket(ENetPeer* peer, std::uint8_t channel, ENetPacket* packet);
    bool sendNotice(ENetPeer* peer, int kind, std::int32_t id);
    void foldSent();

    std::vector<std::string> callNames_;
    ENetHost* host_ = nullptr;
    ENetPeer* hostPeer_ = nullptr;  // client: the connection to the host
    bool server_ = false;
    bool compression_ = false;
    bool polling_ = false;
    NetStatus status_ = NetStatus::Disconnected;
    std::int32_t uniqueId_ = 0;
    std::uint64_t sent_ = 0;                           // bytes sent, folded in from ENet's count
    std::uint64_t generation_ = 0;                     // bumped by close(); poll() stops when it changes
    std::vector<std::int32_t> slotIds_;                // host: peer id per ENet peer slot, 0 when free
    std::vector<std::int32_t> otherPeers_;             // client: other clients the host announced
    std::int64_t nextId_ = wire::kFirstClientId;
    Admission admission_;
    std::uint32_t disconnectReason_ = 0;
    std::unique_ptr<fastlz::Workspace> packWork_;
    std::vector<std::uint8_t> unpacked_;  // the text of the packed call being handled
    // Kept alive by poll() while it emits, so a handler may destroy this transport.
    std::shared_ptr<Signals> signals_;
};

}  // namespace rk
