// Beacon socket on loopback: one datagram per poll, the size cap and silent failures.
#include "engine/net/udp_socket.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

namespace rk {
namespace {

// Waits (bounded) for one datagram.
bool receiveWithin(UdpSocket& socket, UdpDatagram& out,
                   std::chrono::milliseconds limit = std::chrono::milliseconds(2000)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        // A false return can mean an empty queue or a dropped oversized datagram, so the loop
        // keeps polling in both cases until the deadline.
        if (socket.receive(out)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// Sends bytes of any size past UdpSocket's own send cap.
void sendRawDatagram(std::uint16_t port, const std::string& bytes) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
    ::sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    ::close(fd);
}

struct Loopback : testing::Test {
    UdpSocket listener;
    UdpSocket sender;
    void SetUp() override {
        // Port 0 lets the system pick a free port, so the listener has to be bound before
        // localPort() can give the sender its destination.
        ASSERT_TRUE(listener.bind(0, "127.0.0.1"));
        ASSERT_TRUE(sender.setDestination("127.0.0.1", listener.localPort()));
    }
};

TEST_F(Loopback, SendsAndReceivesWithTheSendersAddress) {
    const std::string beacon = R"({"name":"Rackavale","port":50000,"level":4,"type":2,"players":3})";
    ASSERT_TRUE(sender.send(beacon));
    UdpDatagram got;
    ASSERT_TRUE(receiveWithin(listener, got));
    EXPECT_EQ(got.data, beacon);
    EXPECT_EQ(got.address, "127.0.0.1");
    // The sender was never bound explicitly, so this also checks that localPort() reports the port
    // its datagrams leave from.
    EXPECT_EQ(got.port, sender.localPort());
    EXPECT_FALSE(listener.receive(got)) << "nothing else waits";
}

TEST_F(Loopback, ReadsOneDatagramPerPoll) {
    for (const char* text : {"a", "b", "c"}) ASSERT_TRUE(sender.send(text));
    // The polls below are single calls without a retry, so all three datagrams must have arrived
    // before the first one.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    UdpDatagram got;
    for (const char* text : {"a", "b", "c"}) {
        ASSERT_TRUE(listener.receive(got));
        EXPECT_EQ(got.data, text);
    }
    EXPECT_FALSE(listener.receive(got));
}

TEST_F(Loopback, DatagramsAboveOneKibibyteAreDropped) {
    const std::string limit(UdpSocket::kMaxDatagram, 'x');
    EXPECT_FALSE(sender.send(limit + "x"));
    sendRawDatagram(listener.localPort(), limit + "x");
    // 60000 bytes still fit in one IPv4 UDP datagram (at most 65507 bytes of payload), so this
    // tests a size far over the cap, next to the one just a byte over.
    sendRawDatagram(listener.localPort(), std::string(60000, 'y'));
    ASSERT_TRUE(sender.send(limit));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    UdpDatagram got;
    // Each oversized datagram uses up one poll and yields false, so two polls fail before the
    // third returns the one of exactly kMaxDatagram bytes. A false result therefore does not prove
    // that the queue is empty.
    EXPECT_FALSE(listener.receive(got));
    EXPECT_FALSE(listener.receive(got));
    ASSERT_TRUE(listener.receive(got));
    EXPECT_EQ(got.data, limit);
}

TEST(UdpSocket, FailuresAreSilent) {
    UdpSocket first;
    ASSERT_TRUE(first.bind(0, "127.0.0.1"));
    UdpSocket second;
    // The first socket must still be open here, as it is what holds the port.
    EXPECT_FALSE(second.bind(first.localPort(), "127.0.0.1")) << "port taken";
    EXPECT_FALSE(second.isOpen());
    EXPECT_FALSE(first.bind(0, "127.0.0.1")) << "already bound";
    // The second socket is still unbound after its failed attempt, so only the host name can cause
    // this refusal, not an earlier bind.
    EXPECT_FALSE(second.bind(0, "localhost")) << "numeric addresses only";
    EXPECT_FALSE(second.setDestination("300.1.2.3", 3111));
    EXPECT_FALSE(second.setDestination("127.0.0.1", 0));
    UdpDatagram got;
    EXPECT_FALSE(second.receive(got)) << "not bound";
    first.close();
    EXPECT_FALSE(first.receive(got));
}

}  // namespace
}  // namespace rk
