// A dedicated server on a shipped level and a client over ENet on 127.0.0.1, both ends compressing with FastLZ:
// the host's periodic update arrives whole and travels in fewer bytes than its text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/io/json.h"
#include "engine/net/fastlz.h"
#include "game/enemies/enemy.h"
#include "net_fixture.h"

namespace game {
namespace {

using testing::Match;

struct UpdatesSeen : rk::Object {
    std::vector<std::string> texts;
};

TEST(CompressedLink, TheRealUpdateCrossesTheLinkWholeAndSmaller) {
    Match match(18);
    Match::Joined joined = match.joinOne();
    rk::EnetTransport& host = match.host->net().transport();
    rk::EnetTransport& client = joined.client.net().transport();
    ASSERT_TRUE(host.compression());
    ASSERT_TRUE(client.compression());

    // The client walks to the level's first units, so the update carries them.
    Enemy* first = nullptr;
    for (const RegistryEntry& e : match.host->level()->registry.entries()) {
        if ((first = dynamic_cast<Enemy*>(rk::instanceFromId(e.id)))) break;
    }
    ASSERT_TRUE(first);
    joined.client.player()->setPosition(first->position() + rk::Vec2{100, 100});
    match.stepFor(0.5);

    UpdatesSeen seen;
    client.callReceived().connect(&seen, [&seen](int sender, int call, std::string_view text) {
        if (sender == rk::EnetTransport::kHostId && call == Network::kPositions) seen.texts.emplace_back(text);
    });
    const std::uint64_t before = host.bytesSent();
    match.stepFor(2);
    const std::uint64_t sent = host.bytesSent() - before;

    ASSERT_GE(seen.texts.size(), 8u) << "about 6.7 updates a second";
    std::size_t textBytes = 0;
    for (const std::string& t : seen.texts) {
        const auto entries = rk::parseJson(t);
        ASSERT_TRUE(entries && entries->is_array()) << t.substr(0, 200);
        EXPECT_GT(entries->size(), 1u) << "the client's own record and the units near it";
        textBytes += t.size();
    }
    // Everything the host sent in the time (updates, event batches, ENet's own traffic) is below the text of the
    // updates alone.
    EXPECT_LT(sent, textBytes) << sent << " bytes sent for " << textBytes << " of updates";

    // The update the client saw, through the compressor on its own: smaller and unchanged.
    const std::string& last = seen.texts.back();
    const std::span<const std::uint8_t> raw(reinterpret_cast<const std::uint8_t*>(last.data()), last.size());
    std::vector<std::uint8_t> packed(rk::fastlz::worstCase(last.size()));
    packed.resize(rk::fastlz::compress(raw, packed));
    EXPECT_LT(packed.size(), last.size() * 4 / 5) << packed.size() << " of " << last.size();
    std::vector<std::uint8_t> back(last.size());
    ASSERT_EQ(rk::fastlz::decompress(packed, back), last.size());
    EXPECT_TRUE(std::equal(back.begin(), back.end(), raw.begin()));
}

}  // namespace
}  // namespace game
