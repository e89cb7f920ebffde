// POSIX implementation of the beacon socket.
#include "engine/net/udp_socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <utility>

namespace rk {
namespace {

// inet_pton needs a terminated string, which a view does not promise, hence the copy. The buffer
// holds 16 bytes: 15 characters for the longest dotted address, plus the terminator. Host names
// fail, and `out` is then left alone.
bool parseIpv4(std::string_view text, std::uint32_t& out) {
    char buffer[INET_ADDRSTRLEN];
    if (text.empty() || text.size() >= sizeof buffer) return false;
    text.copy(buffer, text.size());
    buffer[text.size()] = '\0';
    in_addr address{};
    if (inet_pton(AF_INET, buffer, &address) != 1) return false;
    out = address.s_addr;
    return true;
}

}  // namespace

UdpSocket::~UdpSocket() { close(); }

// The member initializers have already set fd_ to -1, so the close() inside the assignment finds
// nothing to release.
UdpSocket::UdpSocket(UdpSocket&& other) noexcept { *this = std::move(other); }

// Closes the descriptor held so far, then takes the other's and leaves that object closed, so only
// one of them ever closes it. buffer_ is not moved, as its bytes matter only within one receive().
UdpSocket& UdpSocket::operator=(UdpSocket&& other) noexcept {
    if (this != &other) {
        close();
        fd_ = std::exchange(other.fd_, -1);
        bound_ = std::exchange(other.bound_, false);
        destinationHost_ = other.destinationHost_;
        destinationPort_ = other.destinationPort_;
    }
    return *this;
}

// Shared by send() and bind(), so both use the same descriptor; an open socket is kept as it is.
bool UdpSocket::open() {
    if (fd_ >= 0) return true;
    fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd_ < 0) return false;
    const int on = 1;
    // Without this option the system refuses sends to a broadcast address, which the default
    // destination is.
    if (::setsockopt(fd_, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0) {
        close();
        return false;
    }
    return true;
}

// Resetting fd_ makes a second call harmless. The destination survives, so a later send() opens a
// new socket and sends to the same place.
void UdpSocket::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    bound_ = false;
}

bool UdpSocket::setDestination(std::string_view address, std::uint16_t port) {
    std::uint32_t host = 0;
    // Parsed into a local first: a bad address or port 0 leaves the earlier destination in force.
    if (port == 0 || !parseIpv4(address, host)) return false;
    destinationHost_ = host;
    destinationPort_ = port;
    return true;
}

bool UdpSocket::send(std::string_view bytes) {
    if (bytes.size() > kMaxDatagram || !open()) return false;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    // Already in network byte order from inet_pton, so only the port needs converting.
    to.sin_addr.s_addr = destinationHost_;
    to.sin_port = htons(destinationPort_);
    const ssize_t sent =
        ::sendto(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    return sent == static_cast<ssize_t>(bytes.size());
}

bool UdpSocket::bind(std::uint16_t port, std::string_view address) {
    std::uint32_t host = 0;
    // A bound socket must be closed before it can be bound again. The address is parsed before
    // open(), so a bad one leaves no new socket behind.
    if (bound_ || !parseIpv4(address, host) || !open()) return false;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = host;
    local.sin_port = htons(port);
    if (::bind(fd_, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
        close();
        return false;
    }
    bound_ = true;
    return true;
}

bool UdpSocket::receive(UdpDatagram& out) {
    if (!bound_) return false;
    sockaddr_in from{};
    socklen_t fromSize = sizeof from;
    // MSG_TRUNC makes the result the datagram's real length, so an oversized one is seen and dropped.
    const ssize_t size = ::recvfrom(fd_, buffer_, sizeof buffer_, MSG_DONTWAIT | MSG_TRUNC,
                                    reinterpret_cast<sockaddr*>(&from), &fromSize);
    // The sign is tested before the cast, which would turn -1 into a huge size. A 1500-byte
    // datagram reports 1500 and is dropped, already taken from the queue; an empty one passes with
    // empty data.
    if (size < 0 || static_cast<std::size_t>(size) > kMaxDatagram || from.sin_family != AF_INET) return false;
    char address[INET_ADDRSTRLEN];
    if (!inet_ntop(AF_INET, &from.sin_addr, address, sizeof address)) return false;
    out.data.assign(buffer_, static_cast<std::size_t>(size));
    out.address.assign(address);
    out.port = ntohs(from.sin_port);
    return true;
}

// Asks the system rather than remembering the argument of bind(), so it gives the port actually
// chosen after a bind to 0.
std::uint16_t UdpSocket::localPort() const {
    if (fd_ < 0) return 0;
    sockaddr_in local{};
    socklen_t size = sizeof local;
    if (::getsockname(fd_, reinterpret_cast<sockaddr*>(&local), &size) != 0) return 0;
    return ntohs(local.sin_port);
}

}  // namespace rk
