// The chat and emoji panels under a real level scene: panel toggles, target toggles, the host's and a client's
// sends with the own bubble and feed entry, empty sends, and the wrapping of received and sent text.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/ui/line_edit.h"
#include "game/level/chat_box.h"
#include "game/level/chat_panel.h"
#include "game/level/level_controls.h"
#include "game/level/level_widgets.h"
#include "level_fakes.h"

namespace game {
namespace {

// Keeps client requests in a list instead of sending them, while host events collect in the base
// fake's `events`. With both lists at hand a test can tell which of the two ways a send went.
class ChatNet : public testing::FakeNetwork {
public:
    std::vector<nlohmann::ordered_json> requests;
    void client_send_request(const nlohmann::ordered_json& r) override { requests.push_back(r); }
    std::string ownName() const override { return "ann"; }
};

// The role picks the branch under test: 1 is the host, 2 a client and 0 offline. The network is
// handed over after `open`, because there is no level to take it before that.
struct ChatLevel : testing::LevelFixture {
    ChatNet chat;
    explicit ChatLevel(int role) {
        chat.role = role;
        open(3);
        level->setNetwork(&chat);
    }
    void type(std::string_view text) { testing::at<rk::LineEdit>(level, "chattext/chattext")->setText(text); }
    // Counts the occupied slots of the feed's ring; an empty slot reads as null. The count can't
    // pass `Feed::kRing`, so it tells sends apart only while the ring isn't full.
    int feedEntries() const {
        int n = 0;
        for (int k = 0; k < Feed::kRing; ++k) n += level->feed->entry(k) != nullptr;
        return n;
    }
};

TEST(ChatPanel, WrapsLongTextEveryTenCharactersWithoutCuttingIt) {
    EXPECT_EQ(add_new_lines("short"), "short");
    EXPECT_EQ(add_new_lines("abcdefghij"), "abcdefghij");
    // A break comes only when an eleventh character needs a new row, so exactly ten characters get
    // no trailing newline.
    EXPECT_EQ(add_new_lines("abcdefghijk"), "abcdefghij\nk");
    const std::string wrapped = add_new_lines(std::string(300, 'x'));
    EXPECT_EQ(std::count(wrapped.begin(), wrapped.end(), 'x'), 300) << "the field caps what is typed, not the wrap";
    // 300 characters make 30 rows of ten, with a break between rows but none after the last: 29.
    EXPECT_EQ(std::count(wrapped.begin(), wrapped.end(), '\n'), 29);
    // Rows are counted in characters, not bytes. A byte count would break after the fifth two-byte
    // letter.
    const std::string accents = add_new_lines("ééééééééééé");  // 11 two-byte characters
    EXPECT_EQ(accents, "éééééééééé\né");
}

TEST(ChatPanel, PanelsCloseEachOtherAndTogglesMarkTheTarget) {
    ChatLevel f(1);
    f.level->_on_textchat_pressed(nullptr, "gamepad");
    EXPECT_TRUE(testing::shown(f.level, "chattext"));
    EXPECT_EQ(testing::at<rk::LineEdit>(f.level, "chattext/chattext")->maxLength(), 109u) << "what a player may type";
    f.level->_on_textemoji_pressed(nullptr, "gamepad");
    EXPECT_FALSE(testing::shown(f.level, "chattext"));
    EXPECT_TRUE(testing::shown(f.level, "chat"));
    // The button belongs to the emoji panel, yet the text panel's caption must change too, as both
    // show the one shared `sendToWho`. Here 1 is the team and 0 is everyone.
    f.level->_on_to_all2_pressed(nullptr, "gamepad");
    EXPECT_EQ(f.level->sendToWho, 1);
    EXPECT_EQ(testing::at<CaptionButton>(f.level, "chattext/to_all")->caption(), "[ ] SEND TO ALL");
    EXPECT_EQ(testing::at<CaptionButton>(f.level, "chat/to_all2")->caption(), "[X] SEND TO TEAM");
    // A second press on the same button closes its own panel, and the player must then be back to
    // waiting for clicks.
    f.level->_on_textemoji_pressed(nullptr, "gamepad");
    EXPECT_FALSE(testing::shown(f.level, "chat"));
    EXPECT_TRUE(f.level->player1()->waitingToClick);
}

TEST(ChatPanel, HostSendsShowTheBubbleAndTheFeedEntryOnce) {
    ChatLevel f(1);
    f.level->sendEmoji(emojiId(3));
    ASSERT_EQ(f.chat.events.size(), 1u);
    // The whole dump is compared, so key order counts too; `ordered_json` keeps the order of
    // insertion. The emoji travels by its id text, and `w` carries the untouched default target.
    EXPECT_EQ(f.chat.events[0].dump(), R"({"a":"xe","e":"wink","i":1,"w":0})");
    EXPECT_EQ(f.level->player1()->talkStatus, 1);
    EXPECT_EQ(f.feedEntries(), 1);
    f.level->sendEmoji(emojiId(4));  // sent and in the feed, but the first bubble still shows
    EXPECT_EQ(f.chat.events.size(), 2u);
    EXPECT_EQ(f.feedEntries(), 2);
    int bubbles = 0;
    for (std::size_t i = 0; i < f.level->player1()->childCount(); ++i) {
        bubbles += dynamic_cast<TextBox*>(f.level->player1()->child(i)) != nullptr;
    }
    EXPECT_EQ(bubbles, 1);

    f.run(2.5);
    f.type("hello there comrades");
    f.level->_on_send_text_pressed(nullptr, "gamepad");
    ASSERT_EQ(f.chat.events.size(), 3u);
    EXPECT_EQ(f.chat.events[2]["t"], "hello there comrades");  // sent as typed
    auto* box = dynamic_cast<ChatBox*>(f.level->feed->entry(f.level->feed->currentThingsIndex));
    ASSERT_NE(box, nullptr);
    // Twenty characters split into two rows of ten with one break. Only the box gets the wrapped
    // text; the event above keeps the line unbroken, so each receiver wraps for itself.
    EXPECT_EQ(box->text().text(), "hello ther\ne comrades");
    // The sender's label is the network's own name in capitals: "ann" becomes "ANN".
    EXPECT_EQ(box->altIcon, "ANN");
    EXPECT_EQ(testing::at<rk::LineEdit>(f.level, "chattext/chattext")->text(), "");
}

TEST(ChatPanel, ClientSendsGoToTheHostAndWaitForTheEcho) {
    ChatLevel f(2);
    f.level->_on_to_all2_pressed(nullptr, "gamepad");
    f.type("hi");
    f.level->_on_send_text_pressed(nullptr, "gamepad");
    ASSERT_EQ(f.chat.requests.size(), 1u);
    EXPECT_EQ(f.chat.requests[0].dump(), R"({"ac":"x_e","t":"hi","w":1})");
    EXPECT_TRUE(f.chat.events.empty());
    EXPECT_EQ(f.feedEntries(), 0);
    // The bubble shows at once on the sender's side, although the feed entry has to come back from
    // the host.
    EXPECT_EQ(f.level->player1()->talkStatus, 1);

    // Opens the panel first so that its closing can be seen. The field is empty because the send
    // before cleared it.
    f.level->_on_textchat_pressed(nullptr, "gamepad");
    f.level->_on_send_text_pressed(nullptr, "gamepad");  // empty: closes, sends nothing
    EXPECT_FALSE(testing::shown(f.level, "chattext"));
    EXPECT_EQ(f.chat.requests.size(), 1u);
}

TEST(ChatPanel, OfflineSendsOnlyClose) {
    ChatLevel f(0);
    f.level->_on_textemoji_pressed(nullptr, "gamepad");
    // The send must still close the panel opened above, but it starts no bubble and leaves both
    // network lists empty.
    f.level->sendEmoji(emojiId(1));
    EXPECT_FALSE(testing::shown(f.level, "chat"));
    EXPECT_TRUE(f.chat.events.empty());
    EXPECT_TRUE(f.chat.requests.empty());
    EXPECT_EQ(f.level->player1()->talkStatus, 0);
}

}  // namespace
}  // namespace game
