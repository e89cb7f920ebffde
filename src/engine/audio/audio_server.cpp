// AudioServer: buses, the stream cache, starting and stopping voices, and the players' frame clock.
#include "engine/core/scene_tree.h"
#include "engine/audio/audio_server.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/assets/data_path.h"
#include "engine/audio/audio_stream_player.h"
#include "engine/audio/sound.h"
#include "engine/audio/sound_file_info.h"
#include "engine/core/log.h"

namespace rk {

namespace {

// Keeps the sound cache, the bus levels and the frame clock that decides when a player is done.
// start() settles the stream, has samples made if the back end wants them, asks for a voice and
// links the player into active_; afterProcess() advances the clocks and takes ended players
// through finishing_ to their signal. A player sits in at most one list, matching its state_, and
// its sound's players count covers active_ only. The lists run through the players' own prev_ and
// next_ pointers.
constexpr std::size_t kMaxNameLength = 256;
// Music tracks keep their samples while idle up to this many; older idle ones are dropped and remade on demand.
constexpr std::size_t kIdleMusicKept = 3;

std::atomic<AudioBackendKind> gDefaultBackend{AudioBackendKind::Null};
// A running number rather than an address, so a stream kept from a destroyed server does not match
// a newer one in adopt().
std::atomic<std::uint64_t> gNextServerId{1};

double clampDb(double db) { return std::clamp(db, kMinVolumeDb, kMaxVolumeDb); }

}  // namespace

AudioServer::AudioServer(SceneTree&)
    : backend_(makeAudioBackend(gDefaultBackend.load())), id_(gNextServerId.fetch_add(1)) {
    // Master has to be first: kMasterBus is 0 and gainFor() indexes that slot directly.
    buses_.push_back({"Master", 0.0});
    buses_.push_back({"audio1", 0.0});
    buses_.push_back({"audio2", 0.0});
    musicWithSamples_.reserve(8);
}

AudioServer::~AudioServer() {
    // Players leave the tree before its services go; any still linked are cut loose here.
    for (List* list : {&active_, &finishing_}) {
        while (AudioStreamPlayer* p = list->head) {
            unlink(*list, p);
            p->state_ = AudioStreamPlayer::State::Idle;
            // With server_ null, the player's destructor and setters no longer call into this
            // server.
            p->server_ = nullptr;
        }
    }
}

void AudioServer::setDefaultBackend(AudioBackendKind kind) { gDefaultBackend.store(kind); }
AudioBackendKind AudioServer::defaultBackend() { return gDefaultBackend.load(); }

// --- buses ---

int AudioServer::busIndex(std::string_view name) const {
    for (std::size_t i = 0; i < buses_.size(); ++i) {
        if (buses_[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

std::string_view AudioServer::busName(int index) const {
    if (index < 0 || index >= busCount()) return {};
    return buses_[static_cast<std::size_t>(index)].name;
}

void AudioServer::setBusVolumeDb(std::string_view bus, double db) {
    const int index = busIndex(bus);
    if (index < 0) {
        logLine("audio: no bus named \"" + std::string(bus.substr(0, 64)) + "\"");
        return;
    }
    // std::clamp would let NaN through, because comparisons with it are false, and it would spread
    // into the gains.
    if (std::isnan(db)) {
        logLine("audio: bus level is not a number; kept");
        return;
    }
    buses_[static_cast<std::size_t>(index)].db = clampDb(db);
    for (AudioStreamPlayer* p = active_.head; p; p = p->next_) {
        // Master is part of each player's gain, so changing it refreshes the whole list; another
        // bus refreshes only its own players.
        if (index == kMasterBus || p->busIndex_ == index) applyGain(*p);
    }
}

double AudioServer::busVolumeDb(std::string_view bus) const {
    const int index = busIndex(bus);
    return index < 0 ? 0.0 : buses_[static_cast<std::size_t>(index)].db;
}

// Decibels add where linear gains multiply: a player at -6 on a bus at -14 with Master at 0 sums
// to -20, and 10^(-20/20) is 0.1. A sum at or below kMinVolumeDb becomes exactly 0. The index test
// keeps Master from being counted twice.
double AudioServer::gainFor(double volumeDb, int busIndex) const {
    double db = volumeDb + buses_[kMasterBus].db;
    if (busIndex > kMasterBus && busIndex < busCount()) db += buses_[static_cast<std::size_t>(busIndex)].db;
    return db <= kMinVolumeDb ? 0.0 : std::pow(10.0, db / 20.0);
}

int AudioServer::resolveBus(std::string_view name) const {
    const int index = busIndex(name);
    if (index >= 0) return index;
    logLine("audio: no bus named \"" + std::string(name.substr(0, 64)) + "\"; playing on Master");
    return kMasterBus;
}

// --- streams ---

AudioStream AudioServer::load(std::string_view name) {
    // Only names that passed the checks below are stored, so a hit can skip them.
    if (auto it = cache_.find(name); it != cache_.end()) return AudioStream(it->second, it->second->music);
    if (name.size() > kMaxNameLength || !isSafeAssetName(name)) {
        logLine("audio: refused sound name \"" + std::string(name.substr(0, 64)) + "\"");
        return {};
    }
    std::shared_ptr<Sound> sound = makeSound(name);
    // Placeholders are cached too, so a name without a file is searched for once per server.
    cache_.emplace(sound->name, sound);
    return AudioStream(sound, sound->music);
}

std::shared_ptr<Sound> AudioServer::makeSound(std::string_view name) {
    auto sound = std::make_shared<Sound>();
    sound->name = std::string(name);
    sound->music = name.starts_with("Music/");
    sound->server = id_;
    if (auto file = findDataFile(name)) {
        if (auto length = soundFileLength(*file)) {
            sound->file = *file;
            sound->length = *length;
        } else {
            logLine("audio: cannot read " + sound->name + "; using a placeholder");
        }
    }
    // Covers a file that was not found as well as one whose length could not be read.
    if (sound->file.empty()) becomePlaceholder(*sound);
    // Effects are ready before their first play; music waits for its first play.
    if (!sound->music) ensureSamples(*sound);
    return sound;
}

// Also runs after a failed decode, when the length read from the file must give way to the
// recipe's.
void AudioServer::becomePlaceholder(Sound& sound) {
    sound.file.clear();
    sound.placeholder = true;
    sound.recipe = placeholderRecipe(sound.name);
    sound.length = sound.recipe.length;
}

void AudioServer::ensureSamples(Sound& sound) {
    if (!backend_->needsSamples() || sound.samples) return;
    if (sound.music) {
        // Drop the least recently started idle tracks so that long music does not pile up in memory.
        while (musicWithSamples_.size() >= kIdleMusicKept) {
            auto oldest = musicWithSamples_.end();
            for (auto it = musicWithSamples_.begin(); it != musicWithSamples_.end(); ++it) {
                if ((*it)->players == 0 && (oldest == musicWithSamples_.end() || (*it)->lastStart < (*oldest)->lastStart))
                    oldest = it;
            }
            // Tracks with active players are passed over. If all are in use nothing can be dropped
            // and the list grows past the limit: with three tracks playing, a fourth makes four.
            if (oldest == musicWithSamples_.end()) break;
            (*oldest)->samples.reset();
            // The sound itself stays in cache_; only its samples go, and its next start makes them
            // again.
            musicWithSamples_.erase(oldest);
        }
    }
    // A file whose length was readable may still fail to decode; the second try synthesizes from
    // the recipe. If that fails too, samples stay empty and the player still runs by length.
    if (!backend_->makeSamples(sound)) {
        becomePlaceholder(sound);
        if (!backend_->makeSamples(sound)) return;
    }
    ++samplesMade_;
    // The bare pointer stays good because music gets here from start(), when cache_ already holds
    // the sound, and entries are not erased.
    if (sound.music) musicWithSamples_.push_back(&sound);
}

AudioStream AudioServer::adopt(const AudioStream& stream) {
    if (!stream.sound_ || stream.sound_->server == id_) return stream;
    // load() marks music as looping, so the caller's own loop mark is put back on the new handle.
    return load(stream.name()).looped(stream.loop());
}

// --- players ---

void AudioServer::link(List& list, AudioStreamPlayer* p) {
    p->prev_ = list.tail;
    p->next_ = nullptr;
    if (list.tail) list.tail->next_ = p;
    else list.head = p;
    list.tail = p;
}

void AudioServer::unlink(List& list, AudioStreamPlayer* p) {
    if (p->prev_) p->prev_->next_ = p->next_;
    else list.head = p->next_;
    if (p->next_) p->next_->prev_ = p->prev_;
    else list.tail = p->prev_;
    p->prev_ = p->next_ = nullptr;
}

void AudioServer::start(AudioStreamPlayer& p) {
    // Must come before the stream is replaced: stop() lowers the players count of the sound that
    // p.stream_ still points to.
    stop(p);
    p.stream_ = adopt(p.stream_);
    if (!p.stream_.valid()) return;
    Sound& sound = *p.stream_.sound_;
    ensureSamples(sound);
    // A sequence number, not a time; ensureSamples() compares it to find the track started longest
    // ago.
    sound.lastStart = ++starts_;
    ++sound.players;
    p.loop_ = p.stream_.loop();
    // Read after ensureSamples(), since decoding or a fallback to the placeholder can change the
    // length.
    p.length_ = sound.length;
    p.elapsed_ = 0.0;
    p.gain_ = gainFor(p.volumeDb_, p.busIndex_);
    // The voice may come back invalid, for example with every channel busy. The player is still
    // Playing and finishes on time, only unheard.
    p.voice_ = backend_->start(sound, p.loop_, p.gain_);
    p.state_ = AudioStreamPlayer::State::Playing;
    ++playing_;
    link(active_, &p);
}

void AudioServer::stop(AudioStreamPlayer& p) {
    using State = AudioStreamPlayer::State;
    if (p.state_ == State::Playing) {
        backend_->stop(p.voice_);
        unlink(active_, &p);
        --p.stream_.sound_->players;
        --playing_;
    } else if (p.state_ == State::Finishing) {
        // The counts were already lowered when the player moved to this list. Leaving it here is
        // what cancels a pending finished signal.
        unlink(finishing_, &p);
    }
    p.voice_ = {};
    p.state_ = State::Idle;
}

void AudioServer::applyGain(AudioStreamPlayer& p) {
    if (p.state_ != AudioStreamPlayer::State::Playing) return;
    p.gain_ = gainFor(p.volumeDb_, p.busIndex_);
    backend_->setGain(p.voice_, p.gain_);
}

void AudioServer::afterProcess(double dt) {
    using State = AudioStreamPlayer::State;
    // First settle every clock, with no handler running, then report the finished ones one at a time: a handler
    // may start, stop or free any player.
    for (AudioStreamPlayer* p = active_.head; p;) {
        // Saved first, because moving p to finishing_ overwrites its next_.
        AudioStreamPlayer* next = p->next_;
        p->elapsed_ += dt;
        if (p->loop_) {
            // The remainder carries over into the new pass: with length 2.0, an elapsed 5.5
            // becomes 1.5. The zero test matters because fmod by zero gives NaN.
            if (p->length_ > 0.0 && p->elapsed_ >= p->length_) p->elapsed_ = std::fmod(p->elapsed_, p->length_);
        } else if (p->elapsed_ + kTimeEpsilon >= p->length_) {
            unlink(active_, p);
            --p->stream_.sound_->players;
            --playing_;
            // The device plays its last samples out on its own; the voice is only forgotten.
            p->voice_ = {};
            p->state_ = State::Finishing;
            link(finishing_, p);
        }
        p = next;
    }
    // The head is read afresh each round because a handler can change the list. The player is
    // unlinked and idle before the signal, so its handler may call play() on it, and p is not
    // touched after emit().
    while (AudioStreamPlayer* p = finishing_.head) {
        unlink(finishing_, p);
        p->state_ = State::Idle;
        p->finished.emit();
    }
}

}  // namespace rk
