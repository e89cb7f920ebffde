// The chat and emoji panels of the level scene: their controls, the target toggles, and the sends through the
// network link with the own bubble and feed entry.
#include "game/level/chat_panel.h"

#include <algorithm>
#include <array>

#include <nlohmann/json.hpp>

#include "engine/input/input_service.h"
#include "engine/io/json.h"
#include "engine/ui/line_edit.h"
#include "engine/ui/panel.h"
#include "game/level/chat_box.h"
#include "game/level/level_controls.h"
#include "game/level/level_widgets.h"
#include "game/level/main_game.h"

namespace game {

namespace {

// The order is the button order: button n uses entry n - 1. The ids also go over the network and
// name the picture files, so renaming one affects all three.
constexpr std::array<std::string_view, 20> kEmojis{
    "smile", "laugh", "wink",  "cool",  "angry", "cry",   "love",  "shock", "thumbsup", "thumbsdown",
    "fist",  "peace", "fire",  "skull", "clap",  "flag",  "heart", "help",  "wave",     "party"};
// Applied to the entry field in `buildChatPanels`. A text of 109 characters gets 10 breaks from
// `add_new_lines`, so it fills at most 11 lines when it has no breaks of its own.
constexpr std::size_t kTextCap = 109;

CaptionButton* addButton(rk::Node* parent, std::string_view name, std::string_view caption, const rk::Rect2& r) {
    return parent->emplaceChild<CaptionButton>(name, caption, r, 20);
}

// The host's own line: a team line goes to its team's clients alone, a line to all into the shared batch.
void hostSays(NetworkLink& net, const LevelPlayer* me, const nlohmann::ordered_json& event) {
    if (rk::getInt(event, "w") == 1) {
        // Without an own player the line goes out for team 0.
        net.sendToTeam(me ? me->team : 0, event);
    } else {
        net.appendEvent(event);
    }
}

}  // namespace

std::string add_new_lines(std::string_view text) {
    // Counted in whole UTF-8 characters so a break never splits one. No cut here: the text field holds at most
    // kTextCap characters, and received text is capped where it is read.
    std::string out;
    int chars = 0;
    for (char c : text) {
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
            // The break goes in front of the character that follows a full ten, so exactly 10
            // characters stay on one line and 11 become "abcdefghij\nk". Breaks already in the
            // text count as characters and don't restart the count.
            if (chars > 0 && chars % 10 == 0) out += '\n';
            ++chars;
        }
        out += c;
    }
    return out;
}

std::string_view emojiId(int n) {
    // Checked before the conversion to an unsigned index, where 0 would turn into a huge number.
    if (n < 1 || n > 20) return {};
    return kEmojis[static_cast<std::size_t>(n - 1)];
}

bool isEmojiId(std::string_view id) {
    return !id.empty() && std::find(kEmojis.begin(), kEmojis.end(), id) != kEmojis.end();
}

void MainGame::buildChatPanels(rk::Control* emojiPanel) {
    for (int n = 1; n <= 20; ++n) {
        // Ten buttons to a row: n 13 gives column 2, row 1, so x is 15 + 108 = 123 and y is 80 +
        // 36 = 116.
        const int col = (n - 1) % 10, row = (n - 1) / 10;
        auto* b = emojiPanel->emplaceChild<CaptionButton>("emoji" + std::to_string(n), "",
                                                          rk::Rect2{15.0 + 54 * col, 80.0 + 36 * row, 50, 32}, 20,
                                                          "Graphics/texting/" + std::string(emojiId(n)) + ".png");
        // A press that arrives without an event is passed on as "gamepad". `n` is captured by
        // value because the loop variable is gone by the time the button is pressed.
        b->pressed.connect(this, "emoji", [this, n](const rk::InputEvent* e) {
            if (actsOnPress(e, e ? "" : "gamepad")) sendEmoji(emojiId(n));
        });
    }
    addButton(emojiPanel, "to_all", "[X] SEND TO ALL", {20, 20, 240, 50});
    // The emoji panel may already hold its team button, so that one is only given a caption and a
    // place.
    if (auto* t = dynamic_cast<CaptionButton*>(emojiPanel->findChild("to_all2"))) {
        t->setCaption("[ ] SEND TO TEAM");
        t->setRect({280, 20, 240, 50});
    }
    auto* textPanel = emplaceChild<rk::Panel>("chattext");
    textPanel->setRect({317, 420, 700, 200});
    textPanel->hide();
    // The field has the same name as its panel, hence the path "chattext/chattext" used elsewhere.
    auto* field = textPanel->emplaceChild<rk::LineEdit>("chattext");
    field->setRect({20, 80, 520, 50});
    field->setMaxLength(kTextCap);
    addButton(textPanel, "send", "SEND", {560, 80, 120, 50});
    addButton(textPanel, "to_all", "[X] SEND TO ALL", {20, 20, 240, 50});
    addButton(textPanel, "to_all2", "[ ] SEND TO TEAM", {280, 20, 240, 50});

    using Handler = void (MainGame::*)(const rk::InputEvent*, std::string_view);
    // Looks each control up by path, so it must run after the buttons above are made. A path that
    // finds nothing is skipped.
    const auto connect = [this](std::string_view path, Handler h) {
        if (auto* c = element<rk::Control>(path)) {
            c->pressed.connect(this, path, [this, h](const rk::InputEvent* e) {
                (this->*h)(e, e ? std::string_view{} : std::string_view{"gamepad"});
            });
        }
    };
    connect("HUD/text-emoji", &MainGame::_on_textemoji_pressed);
    connect("HUD/text-chat", &MainGame::_on_textchat_pressed);
    connect("chat/to_all", &MainGame::_on_to_all_pressed);
    connect("chat/to_all2", &MainGame::_on_to_all2_pressed);
    connect("chattext/to_all", &MainGame::_on_to_all_pressed);
    connect("chattext/to_all2", &MainGame::_on_to_all2_pressed);
    connect("chattext/send", &MainGame::_on_send_text_pressed);
}

void MainGame::hideKeyboard() {
    // Outside the tree there is no input service to ask.
    if (tree()) rk::InputService::of(*tree()).hideVirtualKeyboard();
}

// The toggles and both sends close panels through here, so the panel, the virtual keyboard and
// player 1's `waitingToClick` change together.
void MainGame::closeChatPanel(std::string_view panel) {
    setShown(panel, false);
    if (panel == "chattext") hideKeyboard();
    if (LevelPlayer* p = player1()) p->waitingToClick = true;
}

void MainGame::_on_textemoji_pressed(const rk::InputEvent* event, std::string_view other) {
    if (!actsOnPress(event, other)) return;
    auto* text = element<rk::CanvasItem>("chattext");
    // The text panel goes first, so the two panels are not up together, and its keyboard goes with
    // it.
    if (text && text->visible()) closeChatPanel("chattext");
    auto* emoji = element<rk::CanvasItem>("chat");
    if (!emoji) return;
    if (emoji->visible()) closeChatPanel("chat");
    else emoji->show();
}

void MainGame::_on_textchat_pressed(const rk::InputEvent* event, std::string_view other) {
    if (!actsOnPress(event, other)) return;
    auto* emoji = element<rk::CanvasItem>("chat");
    // Hidden directly rather than through `closeChatPanel`, which leaves `waitingToClick` alone
    // while the text panel takes over.
    if (emoji && emoji->visible()) emoji->hide();
    auto* text = element<rk::CanvasItem>("chattext");
    if (!text) return;
    if (text->visible()) {
        closeChatPanel("chattext");
    } else {
        text->show();
        if (auto* field = element<rk::LineEdit>("chattext/chattext")) field->grabFocus();
    }
}

// Both panels share one target, 0 for all and 1 for the team, so both pairs of captions are
// rewritten. The value goes out as "w" in each send.
void MainGame::setSendTo(int who) {
    sendToWho = who;
    for (const char* panel : {"chat", "chattext"}) {
        const std::string p(panel);
        if (auto* a = dynamic_cast<CaptionButton*>(getNodeOrNull(p + "/to_all"))) {
            a->setCaption(who == 0 ? "[X] SEND TO ALL" : "[ ] SEND TO ALL");
        }
        if (auto* t = dynamic_cast<CaptionButton*>(getNodeOrNull(p + "/to_all2"))) {
            t->setCaption(who == 1 ? "[X] SEND TO TEAM" : "[ ] SEND TO TEAM");
        }
    }
}

void MainGame::_on_to_all_pressed(const rk::InputEvent* event, std::string_view other) {
    if (actsOnPress(event, other)) setSendTo(0);
}

void MainGame::_on_to_all2_pressed(const rk::InputEvent* event, std::string_view other) {
    if (actsOnPress(event, other)) setSendTo(1);
}

// A host sends the event itself, then shows its own bubble and feed entry. A client sends a
// request and shows only its bubble. In any other role the panel just closes.
void MainGame::sendEmoji(std::string_view id) {
    NetworkLink& net = network();
    LevelPlayer* me = player1();
    if (net.connectionType() == 1) {
        hostSays(net, me, nlohmann::ordered_json{{"a", "xe"}, {"e", id}, {"i", 1}, {"w", sendToWho}});
        if (me) me->newTextBox(id, 1);
        if (Feed* f = feed.get()) {
            // The payload is name, content and team joined by "//", as in "NAME//smile//2"; team 0
            // stands in when there is no own player.
            f->add("emoji", net.ownName() + "//" + std::string(id) + "//" + std::to_string(me ? me->team : 0));
        }
    } else if (net.connectionType() == 2) {
        net.client_send_request(nlohmann::ordered_json{{"ac", "x_e"}, {"e", id}, {"w", sendToWho}});
        if (me) me->newTextBox(id, 1);
    }
    closeChatPanel("chat");
}

void MainGame::_on_send_text_pressed(const rk::InputEvent* event, std::string_view other) {
    if (!actsOnPress(event, other)) return;
    // Closed before the text is checked, so SEND on an empty field still dismisses the panel.
    closeChatPanel("chattext");
    auto* field = element<rk::LineEdit>("chattext/chattext");
    if (!field || field->text().empty()) return;
    const std::string text = field->text();
    // Only the own bubble and feed entry use the wrapped form; the network gets the text as typed.
    const std::string wrapped = add_new_lines(text);
    NetworkLink& net = network();
    LevelPlayer* me = player1();
    if (net.connectionType() == 1) {
        hostSays(net, me, nlohmann::ordered_json{{"a", "xe"}, {"t", text}, {"i", 1}, {"w", sendToWho}});
        if (Feed* f = feed.get()) {
            f->add("chat", net.ownName() + "//" + wrapped + "//" + std::to_string(me ? me->team : 0));
        }
        if (me) me->newTextBox(wrapped, 2);
    } else if (net.connectionType() == 2) {
        net.client_send_request(nlohmann::ordered_json{{"ac", "x_e"}, {"t", text}, {"w", sendToWho}});
        if (me) me->newTextBox(wrapped, 2);
    }
    // Cleared only after a send, so a draft survives when the panel is merely toggled shut.
    field->setText("");
}

// One bubble at a time: while `talkStatus` is not 0 the new text is neither shown nor queued, and
// false is returned. The senders ignore the result, so the message still goes out. `isEmoji` is 1
// for an emoji id and 2 for a typed line.
bool LevelPlayer::newTextBox(std::string_view text, int isEmoji) {
    if (talkStatus != 0) return false;
    talkStatus = 1;
    auto box = std::make_unique<TextBox>();
    box->talkText = text;
    box->isEmoji = isEmoji;
    addChild(std::move(box));
    return true;
}

}  // namespace game
