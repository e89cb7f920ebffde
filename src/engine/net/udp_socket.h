// Plain IPv4 UDP socket for the LAN beacon: broadcast sending and a non-blocking listener.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace rk {

struct UdpDatagram {
    std::string data;
    std::string address;  // sender as "a.b.c.d"
    std::uint16_t port = 0;
};

// Failures are silent by design: every operation reports false and the caller carries on.
class UdpSocket {
public:
    static constexpr std::size_t kMaxDatagram = 1024;  // larger datagrams are dropped on receipt
    static constexpr std::string_view kDefaultDestination = "255.255.255.255";
    static constexpr std::uint16_t kDefaultPort = 3111;

    UdpSocket() = default;
    ~UdpSocket();
    UdpSocket(UdpSocket&& other) noexcept;
    UdpSocket& operator=(UdpSocket&& other) noexcept;
    UdpSocket(const UdpSocket&) = delete;
    UdpSocket& operator=(const UdpSocket&) = delete;

    // Where send() goes: a dotted IPv4 address (broadcast addresses included) and a port.
    bool setDestination(std::string_view address, std::uint16_t port);
    // Sends one datagram to the destination, opening the socket with broadcast enabled if needed.
    bool send(std::string_view bytes);

    // Binds for listening; port 0 picks a free port (see localPort()).
    bool bind(std::uint16_t port, std::string_view address = "0.0.0.0");
    // Takes at most one waiting datagram without blocking. False when none waits or it was dropped.
    bool receive(UdpDatagram& out);

    void close();
    bool isOpen() const { return fd_ >= 0; }
    bool isBound() const { return bound_; }
    std::uint16_t localPort() const;

private:
    bool open();

    int fd_ = -1;
    bool bound_ = false;
    std::uint32_t destinationHost_ = 0xffffffffu;  // network byte order
    std::uint16_t destinationPort_ = kDefaultPort;
    char buffer_[kMaxDatagram + 1];
};

}  // namespace rk
