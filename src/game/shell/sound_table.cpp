// The sound bank's table of codes.
#include "game/shell/sound_table.h"

#include <functional>

namespace game {
namespace {

using std::to_string;

// Turns codes and file-name patterns into the sound bank's rows, working only with strings. Small
// helpers shape a row as fixed, silent or drawn, or add a numbered run of fixed rows; build()
// calls them in turn to fill one vector, and soundTable() keeps that vector and hands out a view
// of it. A drawn row holds its names in the order of its draw range, which is what lets files[k -
// drawLo] find the name made for k.
SoundRow fixed(std::string code, double db, std::string file) {
    return SoundRow{std::move(code), db, false, 0, 0, {std::move(file)}};
}
// The file list stays empty, so code that uses a row has to test `silent` before it reads
// files[0].
SoundRow silent(std::string code) { return SoundRow{std::move(code), 0, true, 0, 0, {}}; }
// Calls fileFor once for each k from lo to hi, both included, and stores the names in that order.
// An empty name is stored as well, since dropping it would shift the later names away from files[k
// - lo].
SoundRow drawn(std::string code, double db, int lo, int hi, const std::function<std::string(int)>& fileFor) {
    SoundRow r{std::move(code), db, false, lo, hi, {}};
    for (int k = lo; k <= hi; ++k) r.files.push_back(fileFor(k));
    return r;
}
// Codes "<prefix>1" to "<prefix><n>", each with its own numbered file.
void numbered(std::vector<SoundRow>& t, const std::string& prefix, int n, double db,
              const std::function<std::string(int)>& fileFor) {
    // Numbering starts at 1 in both the code and the argument to fileFor: "nuke" with n = 2 adds
    // "nuke1" and "nuke2".
    for (int i = 1; i <= n; ++i) t.push_back(fixed(prefix + to_string(i), db, fileFor(i)));
}

std::vector<SoundRow> build() {
    const std::string s = "Sounds/";
    const std::string ns = "Sounds/newsounds/";
    std::vector<SoundRow> t;
    // The rows below come to 71, so the vector does not reallocate while it fills.
    t.reserve(72);
    t.push_back(fixed("agent_awake", -5, ns + "agent awake.wav"));
    t.push_back(fixed("swat", -5, s + "swat_siren.wav"));
    // The bare code draws among three shots, k = 0 to 2 giving files 1 to 3. The next line gives
    // the same files codes of their own, 1 dB louder.
    t.push_back(drawn("tankshoot", -6, 0, 2, [&](int k) { return ns + "tank - shoot " + to_string(k + 1) + ".wav"; }));
    numbered(t, "tankshoot", 3, -5, [&](int n) { return ns + "tank - shoot " + to_string(n) + ".wav"; });
    numbered(t, "ambrel", 9, -3, [&](int n) { return ns + "ambrel " + to_string(n) + ".wav"; });
    t.push_back(fixed("legion_throw", -8, ns + "legion - throw.wav"));
    numbered(t, "legion_stab", 9, -8, [&](int n) { return ns + "legion - stab" + to_string(n) + ".wav"; });
    numbered(t, "copdog_wake", 2, -4, [&](int n) { return ns + "copdog awake " + to_string(n) + ".wav"; });
    t.push_back(fixed("copdog_attack", -4, ns + "copdog attack short.wav"));
    t.push_back(fixed("rt_awake", -4, ns + "rt - awake.wav"));
    numbered(t, "truck_horn", 2, -4, [&](int n) { return ns + "truck - horn " + to_string(n) + ".wav"; });
    t.push_back(fixed("twistedtea", -10, s + "teasmack 1.wav"));
    t.push_back(fixed("nyan", -4, s + "nyantea.ogg"));
    t.push_back(fixed("boss", -4, s + "boss.ogg"));
    t.push_back(silent("brick"));
    // Three draws share two files. A rounded draw gives each end of the range half the share of a
    // middle value, so k = 0 and 1 together make spray1 play 3 times in 4.
    t.push_back(drawn("spraypaint_spray", -6, 0, 2, [&](int k) { return s + (k < 2 ? "spray1.wav" : "spray2.wav"); }));
    t.push_back(fixed("spraypaint_shake", 0, s + "spraypaint shake.wav"));
    t.push_back(fixed("drone", -4, s + "drone 1 small.ogg"));
    t.push_back(fixed("zelvik1", -1, s + "VOSTREL/zelvik1mindvirus.ogg"));
    t.push_back(fixed("tharvelyell1", -6, s + "tharvel yell 1 small.ogg"));
    t.push_back(fixed("tharvelyell2", -6, s + "tharvel yell 2.ogg"));
    t.push_back(fixed("tharvelyell3", -6, s + "tharvel yell 1.ogg"));
    t.push_back(drawn("lasertag", -4, 1, 3, [&](int k) { return s + "lasertag" + to_string(k) + ".wav"; }));
    t.push_back(drawn("megaphone", -10, 1, 4, [&](int k) { return s + "megaphone" + to_string(k) + ".ogg"; }));
    t.push_back(drawn("brickexplode", -8, 1, 3, [&](int k) { return s + "brickexplode" + to_string(k) + ".wav"; }));
    t.push_back(drawn("chuddie", -20, 1, 13, [&](int k) { return s + "chud die" + to_string(k) + ".wav"; }));
    // Draws from 8 up are silent, so the clash sounds on 13 calls in 58.
    t.push_back(drawn("shieldclash", -20, 1, 30,
                      [&](int k) { return k <= 7 ? s + "shieldclash" + to_string(k) + ".wav" : std::string(); }));
    t.push_back(drawn("laser", -12, 1, 2, [&](int k) { return s + "laser " + to_string(k) + " small.wav"; }));
    t.push_back(drawn("shieldhit", -12, 1, 3, [&](int k) { return s + "shieldhit" + to_string(k) + ".wav"; }));
    t.push_back(fixed("flowerbomb", -12, s + "shieldhit3.wav"));
    t.push_back(fixed("partybox", -12, s + "partybox small 1.ogg"));
    numbered(t, "nuke", 2, -3, [&](int n) { return s + "nuke" + to_string(n) + ".ogg"; });
    t.push_back(fixed("shotsfired", -12, s + "shots fired.wav"));
    t.push_back(silent("pepperspray"));
    // Odd step files belong to this code and even ones to the next: k = 11 gives steps21 here, k =
    // 10 gives steps20 there, and no file is in both.
    t.push_back(drawn("footstep1", -16, 1, 11, [&](int k) { return s + "steps" + to_string(2 * k - 1) + ".wav"; }));
    t.push_back(drawn("footstep2", -16, 1, 10, [&](int k) { return s + "steps" + to_string(2 * k) + ".wav"; }));
    // There is no wake file 21: the top draw plays 22.
    t.push_back(drawn("chud_wake", -16, 1, 21,
                      [&](int k) { return s + "chud_wake" + to_string(k == 21 ? 22 : k) + ".wav"; }));
    // The draw starts at 0 but the file names start at 1, hence k + 1.
    t.push_back(drawn("hurt", 0, 0, 1, [&](int k) { return s + "hurt" + to_string(k + 1) + ".wav"; }));
    t.push_back(drawn("pb_wake", -16, 0, 1, [&](int k) { return s + "pb_wake" + to_string(k + 1) + ".wav"; }));
    t.push_back(fixed("text", 0, s + "text.wav"));
    t.push_back(fixed("get_item", 0, s + "get_item.wav"));
    t.push_back(fixed("scoreboard", 0, s + "get_item.wav"));
    t.push_back(drawn("windowbreak", 0, 1, 6, [&](int k) { return s + "windowbreak" + to_string(k) + ".wav"; }));
    t.push_back(drawn("cop_attack", -12, 1, 4, [&](int k) { return s + "copattack" + to_string(k) + ".wav"; }));
    t.push_back(fixed("cop_idle", -12, s + "copidle1.wav"));
    t.push_back(drawn("slap_mask", 0, 1, 4, [&](int k) { return s + "maskslap" + to_string(k) + ".wav"; }));
    t.push_back(drawn("shoot_mask", 0, 1, 3, [&](int k) { return s + "shootmask" + to_string(k) + ".wav"; }));
    // Shares its three files with shoot_mask but has its own row, so its level can change alone.
    t.push_back(drawn("shoot_crossbow", 0, 1, 3, [&](int k) { return s + "shootmask" + to_string(k) + ".wav"; }));
    t.push_back(fixed("carexplode", 0, s + "carexplode1.wav"));
    // File 1 is also kFallbackSound, so renaming it means changing both places.
    t.push_back(drawn("explode", 0, 1, 2, [&](int k) { return s + "explosion" + to_string(k) + ".wav"; }));
    return t;
}

}  // namespace

// The static is built on the first call, and the language makes that safe across threads. Later
// calls view the same const vector, so the span stays valid until program exit.
std::span<const SoundRow> soundTable() {
    static const std::vector<SoundRow> table = build();
    return table;
}

}  // namespace game
