// ENet host and client behind the remote-call layer: ids, notices, limits, dispatch and tear-down.
#include "engine/net/enet_transport.h"

#include <enet/enet.h>

#include <algorithm>
#include <cassert>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/core/log.h"
#include "engine/net/fastlz.h"
#include "engine/net/net_wire.h"

namespace rk {
namespace {

// ENet keeps order within a channel but not between channels. Notices and reliable calls share
// this one, so a welcome sent first is read before the reliable calls that follow it. An
// unreliable call travels on the other channel and can overtake the welcome.
constexpr std::uint8_t kReliableChannel = 0;
constexpr std::uint8_t kUnreliableChannel = 1;
constexpr std::size_t kChannelCount = 2;

// ENet refuses packets above these sizes outright (a refused reliable packet stalls its sender until it
// times out). Packets between our cap and ENet's are acknowledged, then dropped with a console line.
constexpr std::size_t kEnetLimitOnHost = 2 * EnetTransport::kMaxCallFromClient;
constexpr std::size_t kEnetLimitOnClient = 2 * EnetTransport::kMaxCallFromHost;
// Bytes a peer may hold in packets not yet handed to us; ENet stops acknowledging beyond it.
constexpr std::size_t kWaitingDataOnHost = 1024 * 1024;
// This comes to twice kEnetLimitOnClient, so a packet of the largest size ENet accepts on a client
// still fits within the waiting budget.
constexpr std::size_t kWaitingDataOnClient = 4 * EnetTransport::kMaxCallFromHost;
// A peer that has acknowledged nothing for this long is pinged (ENet's default is 500 ms). Both ends stream
// unreliable updates several times a second, so the pings only keep the round-trip time and notice a silent peer;
// each costs a datagram and its acknowledgement per peer.
constexpr enet_uint32 kPingIntervalMs = 1500;
// How long a refused connection may hold its slot without acknowledging the refusal.
constexpr enet_uint32 kRefusedTimeoutMs = 1000;

void consoleLine(const char* format, ...) __attribute__((format(printf, 1, 2)));
void consoleLine(const char* format, ...) {
    char line[256] = "net: ";
    std::va_list args;
    va_start(args, format);
    // Writing starts at offset 5, over the terminator of the "net: " prefix. With 256 bytes in
    // all, 250 characters of message fit before the new terminator, and longer text is cut.
    std::vsnprintf(line + 5, sizeof line - 5, format, args);
    va_end(args);
    logLine(line);
}

// ENet's packet throttle drops unreliable packets at random once a peer's round trip grows past its recent
// variance, and takes many seconds to recover: one slow frame on a crowded host silences its periodic updates
// to that peer. Each update supersedes the last and is small, so the throttle is kept open on every link.
void keepUnreliableFlowing(ENetPeer* peer) {
    // The last argument is the deceleration. At 0 the throttle can still rise after good round
    // trips but has nothing to fall by after bad ones. ENet also passes these settings to the
    // remote end, so they cover its sending too.
    enet_peer_throttle_configure(peer, ENET_PEER_PACKET_THROTTLE_INTERVAL, ENET_PEER_PACKET_THROTTLE_SCALE, 0);
}

bool enetReady() {
    // The static makes ENet start at most once per process, at the first open. A failure is
    // remembered as well, so later opens fail without another attempt, and the clean-up at exit is
    // registered after a success alone.
    static const bool ready = [] {
        if (enet_initialize() != 0) return false;
        std::atexit(enet_deinitialize);
        return true;
    }();
    return ready;
}

// Connect and disconnect events carry no packet, and unique_ptr skips its deleter for null, so
// poll() can wrap what any event brings without testing it.
struct PacketDeleter {
    void operator()(ENetPacket* packet) const { enet_packet_destroy(packet); }
};
using PacketPtr = std::unique_ptr<ENetPacket, PacketDeleter>;

// The host's receive limit is the client cap; sending may go up to the host cap. ENet checks the limit
// in enet_peer_send, so it is raised for the duration of a send only.
class SendLimit {
public:
    // With raise false the stored pointer is null and both ends of the scope do nothing, which
    // leaves a client's limit as applyLimits() set it.
    SendLimit(ENetHost* host, bool raise) : host_(raise ? host : nullptr) {
        if (host_) host_->maximumPacketSize = EnetTransport::kMaxCallFromHost;
    }
    ~SendLimit() {
        // Puts back the fixed host value rather than a saved one. It has to stay equal to what
        // applyLimits() sets for a server.
        if (host_) host_->maximumPacketSize = kEnetLimitOnHost;
    }
    // A copy would lower the limit when it died, while the first object still needed it raised.
    SendLimit(const SendLimit&) = delete;
    SendLimit& operator=(const SendLimit&) = delete;

private:
    ENetHost* host_;
};

}  // namespace

// Held through a shared_ptr so that poll() can keep its own reference. When a handler destroys the
// transport in the middle of an emit, the signals and the alive flag outlive it until poll() has
// returned.
struct EnetTransport::Signals {
    Signal<int> peerConnected;
    Signal<int> peerDisconnected;
    Signal<> connectedToServer;
    Signal<> connectionFailed;
    Signal<> serverDisconnected;
    Signal<int, int, std::string_view> callReceived;
    bool alive = true;  // false once the transport is destroyed
};

Signal<int>& EnetTransport::peerConnected() { return signals_->peerConnected; }
Signal<int>& EnetTransport::peerDisconnected() { return signals_->peerDisconnected; }
Signal<>& EnetTransport::connectedToServer() { return signals_->connectedToServer; }
Signal<>& EnetTransport::connectionFailed() { return signals_->connectionFailed; }
Signal<>& EnetTransport::serverDisconnected() { return signals_->serverDisconnected; }
Signal<int, int, std::string_view>& EnetTransport::callReceived() { return signals_->callReceived; }

// A call travels as its position in this list, not as its name, so both ends must pass the same
// names in the same order. If one end has "move" at 0 and the other has "chat" there, each reads
// the other's calls wrongly.
EnetTransport::EnetTransport(std::span<const std::string_view> callNames)
    : packWork_(std::make_unique<fastlz::Workspace>()), signals_(std::make_shared<Signals>()) {
    assert(callNames.size() <= wire::kMaxCalls);
    // The assert vanishes in release builds, so the count is clamped too. Names past the limit are
    // left out, and sending them later fails as an unknown call.
    const std::size_t count = std::min(callNames.size(), wire::kMaxCalls);
    callNames_.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        // callIndex() returns the first match, so a repeated name would hold an index that no
        // lookup by name could reach.
        assert(callIndex(callNames[i]) < 0 && "call names must be distinct");
        callNames_.emplace_back(callNames[i]);
    }
    otherPeers_.reserve(kMaxPeers);
}

EnetTransport::EnetTransport(std::initializer_list<std::string_view> callNames)
    : EnetTransport(std::span<const std::string_view>(callNames.begin(), callNames.size())) {}

EnetTransport::~EnetTransport() {
    // close() emits no signal of its own, so destroying an open transport tells the remote peers
    // but not the local listeners.
    close();
    signals_->alive = false;
}

NetError EnetTransport::createServer(std::uint16_t port, int maxPeers, std::string_view bindAddress) {
    if (host_) {
        consoleLine("cannot open a server: the transport is already open");
        return NetError::AlreadyOpen;
    }
    if (maxPeers < 1 || maxPeers > kMaxPeers) {
        consoleLine("cannot open a server for %d connections (1 to %d)", maxPeers, kMaxPeers);
        return NetError::BadArgument;
    }
    if (!enetReady()) {
        consoleLine("cannot initialise ENet");
        return NetError::CreateFailed;
    }
    ENetAddress address{};
    address.host = ENET_HOST_ANY;
    address.port = port;
    if (!bindAddress.empty()) {
        const std::string text(bindAddress);
        if (enet_address_set_host_ip(&address, text.c_str()) != 0) {
            consoleLine("cannot open a server: bad bind address");
            return NetError::BadArgument;
        }
    }
    host_ = enet_host_create(&address, static_cast<std::size_t>(maxPeers), kChannelCount, 0, 0);
    if (!host_) {
        consoleLine("cannot open a server on port %u (port in use?)", unsigned(port));
        return NetError::CreateFailed;
    }
    server_ = true;
    status_ = NetStatus::Connected;
    uniqueId_ = kHostId;
    // slotIds_ runs parallel to ENet's peer array: entry i is the id of host_->peers[i]. Zero
    // marks a slot that is free, still connecting or refused, and the code below uses that to
    // ignore such peers.
    slotIds_.assign(host_->peerCount, 0);
    applyLimits();
    return NetError::Ok;
}

NetError EnetTransport::createClient(std::string_view address, std::uint16_t port, std::string_view bindAddress) {
    if (host_) {
        consoleLine("cannot connect: the transport is already open");
        return NetError::AlreadyOpen;
    }
    if (port == 0 || address.empty()) {
        consoleLine("cannot connect: no address or port");
        return NetError::BadArgument;
    }
    if (!enetReady()) {
        consoleLine("cannot initialise ENet");
        return NetError::CreateFailed;
    }
    ENetAddress remote{};
    const std::string name(address);
    // Resolving a name can block the caller while the system looks it up. It comes before the
    // socket is created, so a failure leaves nothing to undo.
    if (enet_address_set_host(&remote, name.c_str()) != 0) {
        consoleLine("cannot resolve the host address");
        return NetError::ResolveFailed;
    }
    remote.port = port;
    ENetAddress local{};
    local.host = ENET_HOST_ANY;
    if (!bindAddress.empty()) {
        const std::string text(bindAddress);
        if (enet_address_set_host_ip(&local, text.c_str()) != 0) {
            consoleLine("cannot connect: bad local address");
            return NetError::BadArgument;
        }
    }
    disconnectReason_ = 0;
    host_ = enet_host_create(bindAddress.empty() ? nullptr : &local, 1, kChannelCount, 0, 0);
    if (!host_) {
        consoleLine("cannot create a client socket");
        return NetError::CreateFailed;
    }
    // This merely starts the handshake; the replies are handled by later poll() calls. The status
    // therefore stays Connecting and the id 0 until the welcome arrives, and send() returns false
    // until then.
    hostPeer_ = enet_host_connect(host_, &remote, kChannelCount, 0);
    if (!hostPeer_) {
        enet_host_destroy(host_);
        host_ = nullptr;
        consoleLine("cannot start connecting to the host");
        return NetError::ConnectFailed;
    }
    enet_peer_ping_interval(hostPeer_, kPingIntervalMs);
    server_ = false;
    status_ = NetStatus::Connecting;
    uniqueId_ = 0;
    applyLimits();
    return NetError::Ok;
}

void EnetTransport::close() {
    if (!host_) return;
    // Raised before anything is torn down, so a poll() further up the stack sees that its host is
    // gone and leaves the new state alone.
    ++generation_;
    // enet_peer_disconnect_now discards what a peer still has queued, so waiting packets are sent
    // first. It also raises no local disconnect event, which is why closing is silent on this
    // side.
    enet_host_flush(host_);
    for (std::size_t i = 0; i < host_->peerCount; ++i) {
        ENetPeer* peer = &host_->peers[i];
        if (peer->state != ENET_PEER_STATE_DISCONNECTED) enet_peer_disconnect_now(peer, 0);
    }
    // Must run before the host is destroyed, because the bytes not yet folded are counted inside
    // it.
    foldSent();
    enet_host_destroy(host_);
    host_ = nullptr;
    resetState();
}

// Clears what belongs to a single connection. The id counter, byte total, compression setting and
// disconnect reason are left alone, so a server opened again on the same object goes on with fresh
// ids.
void EnetTransport::resetState() {
    hostPeer_ = nullptr;
    server_ = false;
    status_ = NetStatus::Disconnected;
    uniqueId_ = 0;
    slotIds_.clear();
    otherPeers_.clear();
}

// Governs both directions. When off, outgoing calls are not packed and incoming packed calls are
// dropped with a console line, so both ends need the same setting.
void EnetTransport::setCompression(bool on) { compression_ = on; }

void EnetTransport::applyLimits() {
    host_->maximumPacketSize = server_ ? kEnetLimitOnHost : kEnetLimitOnClient;
    host_->maximumWaitingData = server_ ? kWaitingDataOnHost : kWaitingDataOnClient;
}

std::uint16_t EnetTransport::localPort() const { return host_ ? host_->address.port : 0; }

std::string_view EnetTransport::callName(int call) const {
    if (call < 0 || static_cast<std::size_t>(call) >= callNames_.size()) return {};
    return callNames_[static_cast<std::size_t>(call)];
}

int EnetTransport::callIndex(std::string_view name) const {
    for (std::size_t i = 0; i < callNames_.size(); ++i)
        if (callNames_[i] == name) return static_cast<int>(i);
    return -1;
}

// Ids go upward and are not handed out again when a peer leaves, so an id kept by game code cannot
// come to mean a different player. When the range is used up the result is empty and the server
// turns newcomers away.
std::optional<std::int32_t> EnetTransport::nextPeerId() {
    if (nextId_ > wire::kLastClientId) return std::nullopt;
    return static_cast<std::int32_t>(nextId_++);
}

int EnetTransport::slotOf(const ENetPeer* peer) const {
    // The slot is the peer's offset in ENet's array, so a pointer outside that array must be
    // rejected before the subtraction.
    if (!host_ || peer < host_->peers || peer >= host_->peers + host_->peerCount) return -1;
    const auto slot = static_cast<std::size_t>(peer - host_->peers);
    return slot < slotIds_.size() ? static_cast<int>(slot) : -1;
}

// Answers on a server only; on a client the result is null whatever the id, because slotIds_ is
// filled by the server alone.
ENetPeer* EnetTransport::peerById(int peer) const {
    if (!host_ || !server_ || !wire::isClientId(peer)) return nullptr;
    for (std::size_t i = 0; i < host_->peerCount && i < slotIds_.size(); ++i)
        if (slotIds_[i] == peer) return &host_->peers[i];
    return nullptr;
}

// A failed enet_peer_send leaves the packet with us; free it unless another peer holds it.
bool EnetTransport::sendPacket(ENetPeer* peer, std::uint8_t channel, ENetPacket* packet) {
    // On success ENet owns the packet and frees it after delivery, so the caller must not touch it
    // again.
    if (enet_peer_send(peer, channel, packet) == 0) return true;
    if (packet->referenceCount == 0) enet_packet_destroy(packet);
    return false;
}

bool EnetTransport::sendNotice(ENetPeer* peer, int kind, std::int32_t id) {
    // Created without data, so the payload is unset until encodeNotice fills it. That has to
    // happen before the packet is handed to ENet.
    ENetPacket* packet = enet_packet_create(nullptr, wire::kNoticeSize, ENET_PACKET_FLAG_RELIABLE);
    if (!packet) return false;
    wire::encodeNotice({packet->data, packet->dataLength}, static_cast<wire::Kind>(kind), id);
    return sendPacket(peer, kReliableChannel, packet);
}

bool EnetTransport::send(int peer, std::string_view callName, std::string_view text, Delivery delivery) {
    const int call = callIndex(callName);
    if (call < 0) {
        consoleLine("not sent: unknown call (%zu bytes of name)", callName.size());
        return false;
    }
    return send(peer, call, text, delivery);
}

bool EnetTransport::send(int peer, int call, std::string_view text, Delivery delivery) {
    if (!host_ || status_ != NetStatus::Connected) return false;
    if (call < 0 || static_cast<std::size_t>(call) >= callNames_.size()) {
        consoleLine("not sent: unknown call %d", call);
        return false;
    }
    // The limit is tested on the unpacked size, even if the call is packed afterwards. The
    // receiver applies the same cap to the text it unpacks, so a call that is too large cannot get
    // through by compressing well.
    const std::size_t size = wire::callPacketSize(text.size());
    const std::size_t limit = server_ ? kMaxCallFromHost : kMaxCallFromClient;
    if (size > limit) {
        consoleLine("not sent: call %s of %zu bytes is above %zu", callNames_[call].c_str(), size, limit);
        return false;
    }
    const bool reliable = delivery == Delivery::Reliable;
    const std::uint8_t channel = reliable ? kReliableChannel : kUnreliableChannel;
    // Without the fragment flag, ENet sends an unreliable packet that exceeds the MTU as reliable
    // fragments. With it, large updates stay unreliable and are lost whole if a piece is missing.
    const enet_uint32 flags = reliable ? ENET_PACKET_FLAG_RELIABLE : ENET_PACKET_FLAG_UNRELIABLE_FRAGMENT;

    ENetPeer* target = nullptr;
    if (server_) {
        // After this block a null target means one thing, a host sending to all. An unknown id
        // returns here, before a packet has been allocated.
        if (peer != kAllPeers && !(target = peerById(peer))) return false;
    } else {
        if (peer != kAllPeers && peer != kHostId) return false;  // clients talk to the host only
        target = hostPeer_;
    }
    ENetPacket* packet = enet_packet_create(nullptr, size, flags);
    if (!packet) return false;
    // Packing writes straight into a buffer sized for the plain form. A result of 0, whether
    // packing was off, the text too short or the encoder gave up, leaves the packet at full size
    // for the plain encoding below.
    const std::size_t packed = compression_ && text.size() >= kPackFrom
                                   ? wire::encodePackedCall({packet->data, size}, static_cast<std::uint8_t>(call),
                                                            text, *packWork_)
                                   : 0;
    if (packed > 0) {
        enet_packet_resize(packet, packed);  // shrinking keeps the buffer
    } else {
        wire::encodeCall({packet->data, size}, static_cast<std::uint8_t>(call), text);
    }

    SendLimit raised(host_, server_);
    if (target) return sendPacket(target, channel, packet);
    // Host to all: only peers that have had their welcome, so no client sees a call before its id.
    bool ok = true;
    for (std::size_t i = 0; i < host_->peerCount && i < slotIds_.size(); ++i) {
        if (slotIds_[i] == 0) continue;
        ENetPeer* each = &host_->peers[i];
        // A peer being disconnected keeps its id until its event arrives. It is skipped here
        // because ENet would refuse the send and turn the result false for everyone.
        if (each->state != ENET_PEER_STATE_CONNECTED) continue;
        // The send stands before "&& ok" on purpose. The other way round, one failed peer would
        // short-circuit the expression and those after it would get nothing.
        ok = enet_peer_send(each, channel, packet) == 0 && ok;
    }
    // The peers share one packet, counted by reference. A count of 0 means nobody took it, as on a
    // server with no clients yet, and there the call still returns true.
    if (packet->referenceCount == 0) enet_packet_destroy(packet);
    return ok;
}

std::uint64_t EnetTransport::bytesSent() const { return sent_ + (host_ ? host_->totalSentData : 0); }

void EnetTransport::foldSent() {
    // ENet's own count is 32 bits wide: moved into ours before it can wrap.
    sent_ += host_->totalSentData;
    // Zeroed so the same bytes are not added twice. With 1000 folded and 200 sent since,
    // bytesSent() gives 1200 both before and after the next fold.
    host_->totalSentData = 0;
}

std::vector<int> EnetTransport::peerIds() const {
    std::vector<int> out;
    if (!server_) return out;
    // The ids come out in slot order, which need not be join order, since a newcomer can take a
    // slot freed by an earlier peer.
    for (const std::int32_t id : slotIds_)
        if (id != 0) out.push_back(int(id));
    return out;
}

std::string EnetTransport::peerAddress(int peer) const {
    const ENetPeer* p = peerById(peer);
    return p ? addressText(p) : std::string();
}

std::string EnetTransport::addressText(const ENetPeer* p) const {
    char text[32];
    if (enet_address_get_host_ip(&p->address, text, sizeof text) != 0) return {};
    return text;
}

bool EnetTransport::disconnectPeer(int peer, std::uint32_t reason) {
    ENetPeer* p = peerById(peer);
    if (!p) return false;
    // Only starts the disconnect and drops packets still queued for the peer. The id stays valid
    // until a later poll() receives the disconnect event and emits peerDisconnected.
    enet_peer_disconnect(p, reason);
    return true;
}

void EnetTransport::poll() {
    // A handler that calls poll() again returns here, so events are not handled inside one
    // another.
    if (!host_ || polling_) return;
    polling_ = true;
    foldSent();
    const std::shared_ptr<Signals> signals = signals_;
    const std::uint64_t generation = generation_;
    ENetEvent event;
    // The cap bounds the work of one frame; events beyond it stay queued in ENet for the next
    // call.
    for (int handled = 0; handled < kMaxEventsPerPoll; ++handled) {
        // The socket is read once a frame: that pass reads every waiting datagram, and the later events of the
        // frame are the ones it queued. What arrives meanwhile waits for the next frame.
        const int result = handled == 0 ? enet_host_service(host_, &event, 0) : enet_host_check_events(host_, &event);
        if (result < 0) {
            consoleLine("service error");
            break;
        }
        if (result == 0) break;
        // Freed at the end of each turn of the loop. callReceived passes a string_view, which owns
        // nothing, so a handler that wants to keep the text must copy it.
        PacketPtr packet(event.packet);  // ours once delivered, whatever the handler does
        if (server_)
            handleServerEvent(event.type, event.peer, packet.get());
        else
            handleClientEvent(event.type, event.peer, packet.get(), event.data);
        // Tested through the local reference and before generation_, which is a member and must
        // not be read once the transport is gone.
        if (!signals->alive) return;           // a handler destroyed this transport
        if (generation_ != generation) break;  // a handler closed it (and may have reopened it)
    }
    polling_ = false;
    // Sends what the handlers queued now instead of a frame later. It is skipped when the host was
    // closed or replaced during the loop.
    if (host_ && generation_ == generation) enet_host_flush(host_);
}

wire::DecodeError EnetTransport::decodeReceived(const ENetPacket& packet, std::size_t textLimit, wire::Message& out,
                                                bool& refused) {
    const wire::DecodeError error = wire::decode({packet.data, packet.dataLength}, callNames_.size(), out);
    // A refused call is a valid packed one that arrives while compression is off. It returns None
    // as its error, so callers must look at refused first, and no time is spent unpacking it.
    refused = error == wire::DecodeError::None && out.kind == wire::Kind::PackedCall && !compression_;
    if (error != wire::DecodeError::None || out.kind != wire::Kind::PackedCall || refused) return error;
    return wire::unpack(out, unpacked_, textLimit);
}

void EnetTransport::handleServerEvent(int type, ENetPeer* peer, ENetPacket* packet) {
    const int slot = slotOf(peer);
    if (slot < 0) return;
    switch (type) {
        case ENET_EVENT_TYPE_CONNECT: {
            // The id is drawn before admission because the callback receives it. A refused
            // connection therefore uses one up.
            const std::optional<std::int32_t> fresh = nextPeerId();
            if (!fresh) {
                consoleLine("turned a connection away: no peer ids are left");
                enet_peer_reset(peer);
                return;
            }
            const std::int32_t id = *fresh;
            if (admission_) {
                if (const std::uint32_t reason = admission_(int(id), addressText(peer)); reason != 0) {
                    // A peer that never acknowledges its refusal gives the slot back within a second.
                    enet_peer_timeout(peer, 0, kRefusedTimeoutMs, kRefusedTimeoutMs);
                    // The reason reaches the client as the data of its disconnect event. slotIds_
                    // is still 0 for this peer, so its remaining packets are ignored and its own
                    // disconnect event emits nothing.
                    enet_peer_disconnect(peer, reason);
                    return;
                }
            }
            // Stored before the signal, so a peerConnected handler can already send to the new id.
            slotIds_[slot] = id;
            keepUnreliableFlowing(peer);
            enet_peer_ping_interval(peer, kPingIntervalMs);
            sendNotice(peer, int(wire::Kind::Welcome), id);
            // Introduces both sides to each other. If 5 and 6 are present and 7 joins, 7 is told
            // of 5 and 6, and each of them is told of 7. The welcome went out first because a
            // client drops join notices that come before it.
            for (std::size_t i = 0; i < slotIds_.size(); ++i) {
                if (int(i) == slot || slotIds_[i] == 0) continue;
                sendNotice(peer, int(wire::Kind::PeerJoined), slotIds_[i]);
                sendNotice(&host_->peers[i], int(wire::Kind::PeerJoined), id);
            }
            signals_->peerConnected.emit(int(id));
            return;
        }
        case ENET_EVENT_TYPE_DISCONNECT: {
            const std::int32_t id = slotIds_[slot];
            if (id == 0) return;
            // Cleared before the notices and the signal, so the leaver is not notified and a
            // handler that sends to all no longer includes it.
            slotIds_[slot] = 0;
            for (std::size_t i = 0; i < slotIds_.size(); ++i)
                if (slotIds_[i] != 0) sendNotice(&host_->peers[i], int(wire::Kind::PeerLeft), id);
            signals_->peerDisconnected.emit(int(id));
            return;
        }
        case ENET_EVENT_TYPE_RECEIVE: {
            const std::int32_t id = slotIds_[slot];
            if (id == 0 || !packet) return;
            // ENet lets through up to twice this cap, so a packet of one and a half times the cap
            // arrives here and is dropped while the connection lives on.
            if (packet->dataLength > kMaxCallFromClient) {
                consoleLine("dropped %zu bytes from peer %d: above %zu", packet->dataLength, int(id),
                            kMaxCallFromClient);
                return;
            }
            wire::Message message;
            bool refused = false;
            const wire::DecodeError error =
                decodeReceived(*packet, kMaxCallFromClient - wire::kCallHeaderSize, message, refused);
            if (refused) {
                consoleLine("dropped a packed call from peer %d: compression is off", int(id));
                return;
            }
            if (error != wire::DecodeError::None) {
                consoleLine("dropped a packet from peer %d: %s", int(id), wire::describe(error));
                return;
            }
            if (message.kind != wire::Kind::Call) {
                consoleLine("dropped a notice from peer %d: clients send calls only", int(id));
                return;
            }
            signals_->callReceived.emit(int(id), int(message.callIndex), message.text);
            return;
        }
        default:
            return;
    }
}

void EnetTransport::handleClientEvent(int type, ENetPeer* peer, ENetPacket* packet, std::uint32_t data) {
    if (peer != hostPeer_) return;
    switch (type) {
        case ENET_EVENT_TYPE_CONNECT:
            keepUnreliableFlowing(peer);
            return;  // connected once the welcome with our id arrives
        case ENET_EVENT_TYPE_DISCONNECT: {
            // Read before close(), which sets the status to Disconnected. It decides whether
            // listeners hear of a lost session or of an attempt that never got its welcome.
            const bool wasConnected = status_ == NetStatus::Connected;
            // Closing before the signal lets a handler call createClient() at once to try again;
            // with the host still open that would return AlreadyOpen.
            close();  // nothing more can happen on this connection
            disconnectReason_ = data;
            if (wasConnected)
                signals_->serverDisconnected.emit();
            else
                signals_->connectionFailed.emit();
            return;
        }
        case ENET_EVENT_TYPE_RECEIVE:
            break;
        default:
            return;
    }
    if (!packet) return;
    if (packet->dataLength > kMaxCallFromHost) {
        consoleLine("dropped %zu bytes from the host: above %zu", packet->dataLength, kMaxCallFromHost);
        return;
    }
    wire::Message message;
    bool refused = false;
    const wire::DecodeError error = decodeReceived(*packet, kMaxCallFromHost - wire::kCallHeaderSize, message, refused);
    if (refused) {
        consoleLine("dropped a packed call from the host: compression is off");
        return;
    }
    if (error != wire::DecodeError::None) {
        consoleLine("dropped a packet from the host: %s", wire::describe(error));
        return;
    }
    const bool connected = status_ == NetStatus::Connected;
    switch (message.kind) {
        case wire::Kind::Welcome:
            if (connected) {
                consoleLine("dropped a second welcome from the host");
                return;
            }
            // The id and status are set before the signal, so a connectedToServer handler can read
            // its id and send straight away.
            uniqueId_ = message.peerId;
            status_ = NetStatus::Connected;
            signals_->connectedToServer.emit();
            return;
        case wire::Kind::Call:
            // Reached when an unreliable call overtakes the welcome on the other channel. The
            // client has no id yet, so the call is dropped rather than kept.
            if (!connected) {
                consoleLine("dropped a call that came before the welcome");
                return;
            }
            signals_->callReceived.emit(kHostId, int(message.callIndex), message.text);
            return;
        case wire::Kind::PeerJoined: {
            // Refusing its own id, repeats and anything beyond kMaxPeers keeps the list distinct
            // and bounded. The single erase on a leave notice relies on that, and each peer is
            // announced once.
            const auto known = std::find(otherPeers_.begin(), otherPeers_.end(), message.peerId);
            if (!connected || message.peerId == uniqueId_ || known != otherPeers_.end() ||
                otherPeers_.size() >= kMaxPeers) {
                consoleLine("dropped a join notice for peer %d", int(message.peerId));
                return;
            }
            otherPeers_.push_back(message.peerId);
            signals_->peerConnected.emit(int(message.peerId));
            return;
        }
        case wire::Kind::PackedCall:
            return;  // unpacked above
        case wire::Kind::PeerLeft: {
            const auto known = std::find(otherPeers_.begin(), otherPeers_.end(), message.peerId);
            if (!connected || known == otherPeers_.end()) {
                consoleLine("dropped a leave notice for peer %d", int(message.peerId));
                return;
            }
            // Removed before the signal, so a repeated leave notice finds nothing and
            // peerDisconnected is emitted once per join.
            otherPeers_.erase(known);
            signals_->peerDisconnected.emit(int(message.peerId));
            return;
        }
    }
}

}  // namespace rk
