// The sound bank.
#include "game/shell/audio.h"

#include <algorithm>
#include <string>

#include "engine/audio/audio_server.h"
#include "engine/audio/audio_stream_player.h"
#include "engine/core/random.h"
#include "engine/core/scene_tree.h"

namespace game {

// Plays short sounds by code from a fixed pool of players. The constructor builds the pool, ready
// turns the sound table into indexes of loaded streams, and playSound then goes from an idle
// player through the row and a random draw to one of those streams. The entries point into the
// table's rows, so the table must stay in place as long as the bank.
Audio::Audio(rk::RandomSource* random) : rk::Node("SoundCode"), random_(random) {
    for (int i = 0; i < numberOfBuses; ++i) {
        auto* p = emplaceChild<rk::AudioStreamPlayer>("bus" + std::to_string(i));
        p->setBus(busName(i));
        p->setVolumeDb(0.0);
        theBus_[static_cast<std::size_t>(i)] = p;
    }
}

void Audio::ready() {
    // Entering the tree again must not load the bank a second time.
    if (!codes_.empty()) return;
    rk::AudioServer& server = tree()->service<rk::AudioServer>();
    std::unordered_map<std::string, int> loaded;
    auto load = [&](const std::string& name) {
        // A file used by several rows is loaded once and shared by its index.
        auto [it, fresh] = loaded.try_emplace(name, 0);
        if (fresh) {
            it->second = static_cast<int>(streams_.size());
            streams_.push_back(server.load(name));
        }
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
        if (!theBus_[static_cast<std::size_t>(i)]->playing()) return i;
    }
    return -1;
}

void Audio::start(int player, int stream, double levelDb) {
    rk::AudioStreamPlayer* p = theBus_[static_cast<std::size_t>(player)];
    p->setVolumeDb(levelDb - 1.0);
    p->setStream(streams_[static_cast<std::size_t>(stream)]);
    p->play();
}

void Audio::playSound(std::string_view whichSound) {
    if (codes_.empty()) return;  // not in a tree yet
    // Checked before the lookup, so a dropped sound uses up no random draw.
    const int player = lowestIdle();
    if (player < 0) return;
    auto it = codes_.find(whichSound);
    if (it == codes_.end()) {
        start(player, fallbackStream_, 0.0);
        return;
    }
    const Entry& e = it->second;
    if (e.row->silent) return;
    int index = 0;
    if (e.row->drawHi != e.row->drawLo) {
        rk::RandomSource& src = random_ ? *random_ : rk::randomOf(*this);
        const auto k = rk::roundDraw(src, e.row->drawLo, e.row->drawHi);
        // Shifts the draw to a list position: with a range of 1 to 3, a draw of 2 picks stream 1.
        index = static_cast<int>(std::clamp<std::int64_t>(k, e.row->drawLo, e.row->drawHi)) - e.row->drawLo;
    }
    const int stream = e.streams[static_cast<std::size_t>(index)];
    if (stream < 0) return;
    start(player, stream, e.row->levelDb);
}

}  // namespace game
