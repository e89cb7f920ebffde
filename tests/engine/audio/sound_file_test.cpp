// Real sound files: WAV and Ogg lengths from headers, unreadable files, and files found under the data folder.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "audio_test_support.h"
#include "engine/audio/audio_server.h"
#include "engine/audio/audio_stream_player.h"
#include "engine/audio/placeholder_sound.h"
#include "engine/audio/sound_file_info.h"

namespace rk {
namespace {

using Bytes = std::vector<unsigned char>;

// Builds small WAV and Ogg files byte by byte and checks the lengths read from them, first from
// memory, then from disk, then through the audio server and a player. putLe appends numbers lowest
// byte first, the codec builders use it to make id packets, oggPage wraps a packet in a page, and
// join strings pages into a file. A length comes from the rate in the first page and the granule
// of the last usable page with the same serial. Input that gives no sound length yields an empty
// optional, which the server turns into a placeholder.
void putLe(Bytes& b, std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

// One page with a single packet: 26 bytes of fixed fields, a segment count of 1, one size byte,
// then the packet from offset 28. The packet must stay under 255 bytes, because a size byte of 255
// means that the packet goes on in another segment.
Bytes oggPage(std::uint64_t granule, std::uint32_t serial, const Bytes& packet) {
    Bytes b = {'O', 'g', 'g', 'S', 0, 0};
    putLe(b, granule, 8);
    putLe(b, serial, 4);
    putLe(b, 0, 4);  // sequence
    putLe(b, 0, 4);  // checksum (not read)
    b.push_back(1);
    b.push_back(static_cast<unsigned char>(packet.size()));
    b.insert(b.end(), packet.begin(), packet.end());
    return b;
}

// The rate sits at offset 12, after the type byte, the codec name, a 4-byte version and the
// channel count; padding brings the packet to the 30 bytes of a Vorbis id header.
Bytes vorbisId(std::uint32_t rate) {
    Bytes p = {1, 'v', 'o', 'r', 'b', 'i', 's', 0, 0, 0, 0, 2};
    putLe(p, rate, 4);
    p.resize(30, 0);
    return p;
}

// The pre-skip sits at offset 10 and the packet is 19 bytes long. Opus granules count at 48 kHz
// whatever the input rate, and the pre-skip samples are not part of the audible length.
Bytes opusHead(std::uint16_t preSkip) {
    Bytes p = {'O', 'p', 'u', 's', 'H', 'e', 'a', 'd', 1, 2};
    putLe(p, preSkip, 2);
    putLe(p, 48000, 4);
    p.resize(19, 0);
    return p;
}

Bytes join(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

TEST(SoundFile, OggLengthComesFromTheLastGranule) {
    const Bytes audioPacket(40, 0x55);
    // Serial 7 ties the tail pages to this head; pages with another serial belong to another
    // stream.
    const Bytes vorbisHead = oggPage(0, 7, vorbisId(44100));
    struct Case {
        const char* what;
        Bytes head, tail;
        std::optional<double> length;
    };
    // Vorbis: 132300 / 44100 = 3 s. Opus: (96312 - 312) / 48000 = 2 s. A granule of all ones marks
    // a page on which no packet ends, so the page before it counts: 88200 / 44100 = 2 s. The head
    // cut at 35 bytes stops 7 bytes into its packet, before the rate at offset 40.
    const Case cases[] = {
        {"vorbis", vorbisHead, join({oggPage(44100, 7, audioPacket), oggPage(132300, 7, audioPacket)}), 3.0},
        {"opus less its pre-skip", oggPage(0, 9, opusHead(312)), oggPage(96312, 9, audioPacket), 2.0},
        {"a last page that ends no packet", vorbisHead,
         join({oggPage(88200, 7, audioPacket), oggPage(~0ull, 7, audioPacket)}), 2.0},
        {"another stream's page after ours", vorbisHead,
         join({oggPage(22050, 7, audioPacket), oggPage(999999, 8, audioPacket)}), 0.5},
        {"no page in the tail", vorbisHead, Bytes(500, 0x11), std::nullopt},
        {"empty tail", vorbisHead, Bytes{}, std::nullopt},
        {"head is not Ogg", Bytes(64, 'x'), oggPage(44100, 7, audioPacket), std::nullopt},
        {"head cut inside the id packet", Bytes(vorbisHead.begin(), vorbisHead.begin() + 35),
         oggPage(44100, 7, audioPacket), std::nullopt},
        {"head of 4 bytes", Bytes{'O', 'g', 'g', 'S'}, oggPage(44100, 7, audioPacket), std::nullopt},
        {"rate 0", oggPage(0, 7, vorbisId(0)), oggPage(44100, 7, audioPacket), std::nullopt},
        {"unknown codec", oggPage(0, 7, Bytes(30, 0x80)), oggPage(44100, 7, audioPacket), std::nullopt},
        {"granule below pre-skip", oggPage(0, 9, opusHead(312)), oggPage(100, 9, audioPacket), std::nullopt},
        {"absurd length", vorbisHead, oggPage(1ull << 62, 7, audioPacket), std::nullopt},
        {"tail shorter than a page header", vorbisHead, Bytes{'O', 'g', 'g', 'S', 0, 0}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<double> got = oggStreamLength(c.head, c.tail);
        // Both must agree on having a length; the assertion leaves the test otherwise, so an empty
        // optional is not dereferenced below.
        ASSERT_EQ(got.has_value(), c.length.has_value());
        if (got) {
            EXPECT_NEAR(*got, *c.length, 1e-12);
        }
    }
}

TEST(SoundFile, FileLengthsFromDisk) {
    test::TempDataDir data;
    data.write("a.wav", test::makeWav(22050, 11025));
    // 200 KiB of zeros lie between the two pages, so the last one is found far from the head:
    // 480000 / 48000 = 10 s.
    data.write("long.ogg", join({oggPage(0, 7, vorbisId(48000)), Bytes(200 * 1024, 0), oggPage(480000, 7, Bytes(10, 1))}));
    data.write("empty.wav", {});
    // A RIFF/WAVE header with no format or data chunk after it.
    data.write("riff.wav", {'R', 'I', 'F', 'F', 1, 2, 3, 4, 'W', 'A', 'V', 'E', 0, 0});
    data.write("text.ogg", {'h', 'e', 'l', 'l', 'o'});
    // value_or(-1) turns a missing length into a plain mismatch instead of an exception.
    EXPECT_NEAR(soundFileLength(data.file("a.wav")).value_or(-1), 0.5, 1e-12);
    EXPECT_NEAR(soundFileLength(data.file("long.ogg")).value_or(-1), 10.0, 1e-12);
    EXPECT_FALSE(soundFileLength(data.file("empty.wav")));
    EXPECT_FALSE(soundFileLength(data.file("riff.wav")));
    EXPECT_FALSE(soundFileLength(data.file("text.ogg")));
    EXPECT_FALSE(soundFileLength(data.file("missing.wav")));
}

TEST(SoundFile, RealFilesAreUsedAndUnreadableOnesBecomePlaceholders) {
    // These tests have no fixture, so the back end is set here, before the tree and its audio
    // server exist.
    AudioServer::setDefaultBackend(AudioBackendKind::Null);
    test::TempDataDir data;
    // 2205 / 11025 = 0.2 s, and the music file below gives 44100 * 12 / 44100 = 12 s.
    data.write("Sounds/hurt1.wav", test::makeWav(11025, 2205));
    data.write("Sounds/hurt2.wav", {'R', 'I', 'F', 'F', 0, 0});
    data.write("Music/level1.ogg", join({oggPage(0, 3, vorbisId(44100)), oggPage(44100 * 12, 3, Bytes(10, 1))}));
    test::LogCapture log;
    SceneTree tree;
    AudioServer& audio = tree.service<AudioServer>();

    AudioStream real = audio.load("Sounds/hurt1.wav");
    EXPECT_FALSE(real.isPlaceholder());
    EXPECT_NEAR(real.length(), 0.2, 1e-12);
    AudioStream music = audio.load("Music/level1.ogg");
    EXPECT_FALSE(music.isPlaceholder());
    EXPECT_NEAR(music.length(), 12.0, 1e-12);

    AudioStream broken = audio.load("Sounds/hurt2.wav");
    EXPECT_TRUE(broken.isPlaceholder());
    // An unreadable file still gives a playable stream, with the length that the recipe for its
    // name sets.
    EXPECT_EQ(broken.length(), placeholderRecipe("Sounds/hurt2.wav").length);
    EXPECT_TRUE(log.contains("cannot read Sounds/hurt2.wav"));

    // The real length drives the player's clock: 0.2 s is 12 frames.
    auto* p = tree.root()->emplaceChild<AudioStreamPlayer>();
    p->setStream(real);
    p->play();
    test::step(tree, 11);
    EXPECT_TRUE(p->playing());
    test::step(tree, 1);
    EXPECT_FALSE(p->playing());
}

}  // namespace
}  // namespace rk
