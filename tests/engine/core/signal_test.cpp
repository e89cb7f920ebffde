// Signals: order, owner lifetime, one-shot, bound arguments, duplicate keys, changes from inside a handler.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/signal.h"

namespace rk {
namespace {

// Checks how a signal keeps, calls and drops its handlers, above all when a handler changes the
// connections while an emission is running. A connection may have an owner, which ends it when
// destroyed, and a key, which makes it unique for that owner. This empty type supplies owners that
// the tests can destroy at will. Handlers write to a log or a counter, so the order and number of
// calls can be compared exactly.
struct Handler : Object {};

TEST(Signal, HandlersRunInConnectionOrderAndDieWithTheirOwner) {
    Signal<int> sig;
    std::vector<std::string> log;
    auto first = std::make_unique<Handler>();
    Handler second;
    sig.connect(first.get(), "_on_LevelTimer_timeout", [&](int v) { log.push_back("first " + std::to_string(v)); });
    // The same key under another owner is a separate connection; only owner and key together must
    // be unique.
    sig.connect(&second, "_on_LevelTimer_timeout", [&](int v) { log.push_back("second " + std::to_string(v)); });
    // Without an owner or a key the connection lasts as long as the signal itself.
    sig.connect(nullptr, [&](int v) { log.push_back("free " + std::to_string(v)); });
    sig.emit(1);
    EXPECT_EQ(log, (std::vector<std::string>{"first 1", "second 1", "free 1"}));
    EXPECT_TRUE(sig.isConnected(first.get(), "_on_LevelTimer_timeout"));
    first.reset();
    log.clear();
    sig(2);
    EXPECT_EQ(log, (std::vector<std::string>{"second 2", "free 2"}));
}

TEST(Signal, ConnectingTheSameOwnerAndKeyAgainDoesNothing) {
    Signal<> sig;
    Handler h;
    int calls = 0;
    for (int i = 0; i < 3; ++i) sig.connect(&h, "_on_BrickTimer_timeout", [&] { ++calls; });
    sig.connect(&h, "other", [&] { calls += 10; });
    sig.emit();
    // The three equal connects leave one handler that adds 1, and the other key adds 10.
    EXPECT_EQ(calls, 11);
    // Unkeyed connections are all distinct.
    Signal<> unkeyed;
    unkeyed.connect(&h, [&] { ++calls; });
    unkeyed.connect(&h, [&] { ++calls; });
    calls = 0;
    unkeyed.emit();
    EXPECT_EQ(calls, 2);
    // After a disconnect the key can be connected again.
    sig.disconnect(&h, "_on_BrickTimer_timeout");
    EXPECT_FALSE(sig.isConnected(&h, "_on_BrickTimer_timeout"));
    sig.connect(&h, "_on_BrickTimer_timeout", [&] { calls += 100; });
    calls = 0;
    sig.emit();
    // The handler connected again adds 100 and "other" still adds 10, so nothing of the removed
    // handler is left.
    EXPECT_EQ(calls, 110);
    // Without a key this drops all of the owner's connections.
    sig.disconnect(&h);
    EXPECT_FALSE(sig.hasConnections());
}

TEST(Signal, OneShotRunsOnceAndMayBeConnectedAgainFromItsHandler) {
    Signal<> sig;
    Handler h;
    int calls = 0;
    // The function refers to itself, so it must outlive the emissions below.
    std::function<void()> arm = [&] {
        ++calls;
        // This connects under the key that is just running. It works only because a one-shot
        // connection is taken off before its handler is called; otherwise the rule on duplicate
        // keys would ignore it.
        if (calls < 3) sig.connect(&h, "arm_reset", arm, kConnectOneShot);
    };
    sig.connect(&h, "arm_reset", arm, kConnectOneShot);
    EXPECT_TRUE(sig.isConnected(&h, "arm_reset"));
    sig.emit();  // reconnected from inside: waits for the next emission
    EXPECT_EQ(calls, 1);
    sig.emit();
    sig.emit();
    sig.emit();
    // Four emissions but three calls: the third call does not connect again, so the fourth finds
    // nothing.
    EXPECT_EQ(calls, 3);
    EXPECT_FALSE(sig.isConnected(&h, "arm_reset"));
}

TEST(Signal, BoundArgumentsTravelInTheCapture) {
    Signal<> timeout;
    Handler flag;
    std::vector<std::pair<int, std::string>> calls;
    auto resetTheFlag = [&](int u, const std::string& timer) { calls.emplace_back(u, timer); };
    const int u = 3;
    // The signal carries no arguments, so the values are copied into the handler. The copied inner
    // lambda still refers to calls, which must outlive the connection.
    timeout.connect(&flag, "resetTheFlag", [=] { resetTheFlag(u, "FlagTimer3"); });
    timeout.emit();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], (std::pair<int, std::string>{3, "FlagTimer3"}));
}

TEST(Signal, DisconnectingFromInsideAHandlerSkipsTheRemovedOnes) {
    Signal<> sig;
    Handler a, b, c;
    std::vector<char> log;
    sig.connect(&a, "h", [&] {
        log.push_back('a');
        // The running handler removes itself and then goes on using its captures, so the signal
        // must keep it alive until it returns.
        sig.disconnect(&a, "h");  // itself
        sig.disconnect(&c, "h");  // a later one
    });
    sig.connect(&b, "h", [&] { log.push_back('b'); });
    sig.connect(&c, "h", [&] { log.push_back('c'); });
    sig.emit();
    sig.emit();
    // The first emission runs a and b and skips c, which was removed before its turn; the second
    // finds only b.
    EXPECT_EQ(log, (std::vector<char>{'a', 'b', 'b'}));
}

TEST(Signal, AnOwnerDestroyedByAnEarlierHandlerIsNotCalled) {
    Signal<> sig;
    auto victim = std::make_unique<Handler>();
    bool victimCalled = false;
    Handler killer;
    // The owner dies after the emission has begun but before its own handler's turn, so a check
    // made only at the start would call into a dead object.
    sig.connect(&killer, "kill", [&] { victim.reset(); });
    sig.connect(victim.get(), "late", [&] { victimCalled = true; });
    sig.emit();
    EXPECT_FALSE(victimCalled);
}

TEST(Signal, AHandlerMayDestroyTheSignalItRunsFrom) {
    auto sig = std::make_unique<Signal<int>>();
    Handler h;
    int later = 0;
    int seen = 0;
    sig->connect(&h, "first", [&](int v) {
        seen = v;
        // Destroys the signal in the middle of emit, which must not touch its own members
        // afterwards. The remaining handler is dropped without a call.
        sig.reset();
    });
    sig->connect(&h, "second", [&](int) { ++later; });
    sig->emit(7);
    EXPECT_EQ(seen, 7);
    EXPECT_EQ(later, 0);
    EXPECT_EQ(sig, nullptr);
}

TEST(Signal, NestedEmissionsSeeTheSameConnections) {
    Signal<int> sig;
    Handler h;
    std::vector<int> log;
    sig.connect(&h, "outer", [&](int v) {
        log.push_back(v);
        // The test on 0 ends the recursion after one level.
        if (v == 0) sig.emit(1);
    });
    sig.connect(&h, "second", [&](int v) { log.push_back(10 + v); });
    sig.emit(0);
    // The inner emission runs to its end before the outer one goes on: outer logs 0, the inner
    // pass logs 1 and 11, then the outer pass reaches its second handler and logs 10.
    EXPECT_EQ(log, (std::vector<int>{0, 1, 11, 10}));
}

}  // namespace
}  // namespace rk
