// The results overlay: built in code with the children the level scene and the network node reach by name.
#include "game/net/server_high_scores.h"

#include <array>
#include <memory>

#include <nlohmann/json.hpp>

#include "engine/core/scene_tree.h"
#include "engine/input/input_service.h"
#include "engine/io/json.h"
#include "engine/ui/label.h"
#include "game/level/main_game.h"
#include "game/level/prepared_scenes.h"
#include "game/net/network.h"
#include "game/shell/real_main.h"

namespace game {

namespace {

struct Counter {
    const char* key;
    int LevelPlayer::*field;
};

constexpr std::array<Counter, 20> kCounters{{{"statsTotalDead", &LevelPlayer::statsTotalDead},
                                             {"statsPigsOffed", &LevelPlayer::statsPigsOffed},
                                             {"statsVostrelCarsTorched", &LevelPlayer::statsVostrelCarsTorched},
                                             {"statsStoresLooted", &LevelPlayer::statsStoresLooted},
                                             {"statsGraffiti", &LevelPlayer::statsGraffiti},
                                             {"statsFlagsRecovered", &LevelPlayer::statsFlagsRecovered},
                                             {"statsSmashedTVs", &LevelPlayer::statsSmashedTVs},
                                             {"statsComradesLost", &LevelPlayer::statsComradesLost},
                                             {"statsNonVostrelCarsTorched", &LevelPlayer::statsNonVostrelCarsTorched},
                                             {"statsFriendlyStoresLooted", &LevelPlayer::statsFriendlyStoresLooted},
                                             {"statsStreak", &LevelPlayer::statsStreak},
                                             {"statsActions", &LevelPlayer::statsActions},
                                             {"statsCash", &LevelPlayer::statsCash},
                                             {"statsDiapers", &LevelPlayer::statsDiapers},
                                             {"statsFlatscreens", &LevelPlayer::statsFlatscreens},
                                             {"statsJewels", &LevelPlayer::statsJewels},
                                             {"statsShoes", &LevelPlayer::statsShoes},
                                             {"statsSmartphones", &LevelPlayer::statsSmartphones},
                                             {"statsHoverboards", &LevelPlayer::statsHoverboards},
                                             {"statsSoupsDelivered", &LevelPlayer::statsSoupsDelivered}}};

constexpr std::array<double, 5> kTrophyX{0, 221, 525, 824, 1118};

void setShown(rk::Node* n, bool shown) {
    if (auto* item = dynamic_cast<rk::CanvasItem*>(n)) item->setVisible(shown);
}

}  // namespace

ServerHighScores::ServerHighScores() : rk::Control("ServerHighScores") {
    auto* control = emplaceChild<rk::Control>("Control");
    auto* screen = control->emplaceChild<rk::Control>("statsscreen");
    stats_ = screen->emplaceChild<rk::Label>("stats");
    teamTops_ = stats_->emplaceChild<rk::Label>("team_tops");
    teamTops_->setVisible(false);
    trophy_ = control->emplaceChild<rk::Control>("trophy");
    icon_ = emplaceChild<rk::Control>("Icon");
    textChat_ = emplaceChild<rk::Control>("text-chat");
    textEmoji_ = emplaceChild<rk::Control>("text-emoji");
    textChat_->setVisible(false);
    textEmoji_->setVisible(false);
}

MainGame* ServerHighScores::level() const { return dynamic_cast<MainGame*>(parent()); }

Network* ServerHighScores::network() const {
    MainGame* g = level();
    auto* root = g ? dynamic_cast<REALMain*>(g->parent()) : nullptr;
    return root ? &root->network() : nullptr;
}

void ServerHighScores::ready() {
    Network* net = network();
    if (!net) return;
    if (net->connectionGameMode == 2 || net->connectionGameMode == 3) teamTops_->setVisible(true);
    if (net->connectionType == 2) net->client_send_request({{"ac", "r_s"}});
}

void ServerHighScores::process(double dt) {
    // The spinner turns 10000 degrees over 30 s, then stands.
    if (spin_ < 30) spin_ += dt;
}

void ServerHighScores::updateResults(std::string_view theResults, std::string_view selfie, int theTopScoreTeam) {
    stats_->setText(theResults);
    if (theTopScoreTeam >= 1 && theTopScoreTeam <= 4) {
        trophy_->setPosition({kTrophyX[static_cast<std::size_t>(theTopScoreTeam)], trophy_->position().y});
    }
    MainGame* g = level();
    LevelPlayer* me = g ? g->player1() : nullptr;
    if (auto self = rk::parseJson(selfie); self && self->is_object() && me) {
        for (const Counter& c : kCounters) {
            me->*c.field = static_cast<int>(rk::getInt(*self, c.key, me->*c.field));
        }
    }
    icon_->setVisible(false);
}

void ServerHighScores::showEmoji() {
    textChat_->setVisible(true);
    textEmoji_->setVisible(true);
    setZIndex(790);
}

void ServerHighScores::closeOverlay() { queueFree(); }

void ServerHighScores::_on_Resume_pressed() {
    MainGame* g = level();
    if (!g || g->levelCompleted != 0) return;
    if (LevelPlayer* p = g->player1()) p->waitingToClick = true;
    g->joystickShow();
    setShown(g->findChild("PauseMenu"), false);
    setShown(g->findChild("HighScores"), false);
    closeOverlay();
}

void ServerHighScores::_on_TextEmoji_pressed() {
    MainGame* g = level();
    if (!g) return;
    auto* chat = dynamic_cast<rk::CanvasItem*>(g->findChild("chat"));
    auto* field = dynamic_cast<rk::CanvasItem*>(g->findChild("chattext"));
    if (field && field->visible()) {
        field->setVisible(false);
        if (rk::SceneTree* t = tree()) rk::InputService::of(*t).hideVirtualKeyboard();
    }
    if (!chat) return;
    if (chat->visible()) {
        chat->setVisible(false);
        if (LevelPlayer* p = g->player1()) p->waitingToClick = true;
    } else {
        chat->setVisible(true);
    }
}

void ServerHighScores::_on_TextChat_pressed() {
    MainGame* g = level();
    if (!g) return;
    auto* chat = dynamic_cast<rk::CanvasItem*>(g->findChild("chat"));
    auto* field = dynamic_cast<rk::CanvasItem*>(g->findChild("chattext"));
    if (chat && chat->visible()) chat->setVisible(false);
    if (!field) return;
    if (field->visible()) {
        field->setVisible(false);
        if (rk::SceneTree* t = tree()) rk::InputService::of(*t).hideVirtualKeyboard();
        if (LevelPlayer* p = g->player1()) p->waitingToClick = true;
    } else {
        field->setVisible(true);
    }
}

void installOnlinePlay(SceneLibrary& library) {
    library.add("ServerHighScores", [] { return std::make_unique<ServerHighScores>(); });
}

}  // namespace game
