// The sound bank.
#include "game/shell/audio.h"

#include <algorithm>
#include <string>

namespace game {

std::string_view busName(int player) { return player % 2 == 0 ? "audio1" : "audio2"; }

Audio::Audio(std::unique_ptr<SoundVoices> voices, RandomSource& random)
    : rk::Node("SoundCode"), theBus_(std::move(voices)), random_(&random) {
    theBus_->createPlayers(numberOfBuses);
    std::unordered_map<std::string, int> loaded;
    auto load = [&](const std::string& name) {
        auto [it, fresh] = loaded.try_emplace(name, 0);
        if (fresh) it->second = theBus_->loadStream(name);
        return it->second;
    };
    for (const SoundRow& row : soundTable()) {
        Entry e;
        e.row = &row;
        for (const std::string& f : row.files) e.streams.push_back(f.empty() ? -1 : load(f));
        codes_.emplace(row.code, std::move(e));
    }
    fallbackStream_ = load(std::string(kFallbackSound));
}

int Audio::lowestIdle() const {
    for (int i = 0; i < numberOfBuses; ++i) {
        if (!theBus_->playing(i)) return i;
    }
    return -1;
}

void Audio::playSound(std::string_view whichSound) {
    const int player = lowestIdle();
    if (player < 0) return;
    auto it = codes_.find(whichSound);
    if (it == codes_.end()) {
        theBus_->start(player, fallbackStream_, 0.0 - 1.0);
        return;
    }
    const Entry& e = it->second;
    if (e.row->silent) return;
    int index = 0;
    if (e.row->drawHi != e.row->drawLo) {
        index = std::clamp(roundDraw(*random_, e.row->drawLo, e.row->drawHi), e.row->drawLo, e.row->drawHi) -
                e.row->drawLo;
    }
    const int stream = e.streams[static_cast<std::size_t>(index)];
    if (stream < 0) return;
    theBus_->start(player, stream, e.row->levelDb - 1.0);
}

}  // namespace game
