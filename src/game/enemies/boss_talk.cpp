// The talking bosses' lines and the level-2 boss start, and the team tints of units online.
#include <algorithm>
#include <string>

#include "engine/core/random.h"
#include "engine/render/animated_sprite.h"
#include "game/enemies/enemy.h"
#include "game/enemies/enemy_links.h"
#include "game/level/main_game.h"

namespace game {
namespace {

constexpr const char* kMurdekLines[] = {
    "Order will be\nrestored!",
    "You think you can\nstop progress?",
    "My lasers are\nfully funded!",
    "Disperse, or be\ndispersed!",
    "This street is\nprivate property now.",
    "The budget says\nyou lose.",
    "I answer to the\nboard, not to you!",
    "Resistance is\nbad for business.",
    "Smile for the\ncameras!",
    "Nobody riots\non my watch!",
};
constexpr const char* kPelkoLines[] = {
    "Back to work,\nall of you!",
    "Who let the\nrabble in?",
    "I own this\nneighbourhood!",
    "Security!\nSECURITY!!",
};
constexpr const char* kCopBossLines[] = {
    "Clear the\nstreet!",
    "You have the right\nto remain silent!",
    "Gas them all!",
    "This is an\nunlawful assembly!",
    "Hold the line,\nofficers!",
    "Stop resisting!",
    "Nobody leaves!",
};

// The lines are not equally likely. The draw covers 0 to N and is rounded, so N itself can come up
// and is clamped to the last line. For the four lines of kPelkoLines the chances are 1/8, 1/4, 1/4
// and 3/8.
template <std::size_t N>
const char* drawLine(const char* const (&lines)[N], rk::RandomSource& r) {
    const auto k = rk::roundDraw(r, 0, static_cast<double>(N));
    return lines[std::clamp<std::int64_t>(k, 0, static_cast<std::int64_t>(N) - 1)];
}

}  // namespace

// Runs the level-2 boss start first, then picks a line for a talking boss with a player near.
// Distances stay squared to spare the root, so the limits are squares too: 420000 is about 648
// units, 200000 about 447 and 100000 about 316.
void Enemy::checkForChatbox() {
    if (!master_) return;
    const bool host = connectionType() == 1;
    // The nearest squared distance to a player; -1 (no player, or a host without records) is never near.
    double nearest = -1;
    if (host) {
        rk::Vec2 at;
        nearest = nearestRecord(at);
    } else if (LevelPlayer* p1 = playernode()) {
        nearest = p1->position().distanceSquaredTo(position());
    }

    if (enemyType == 9 && level() == 2 && story(8) == 0) {
        bool near = false;
        if (host) {
            for (const PlayerRecordView& r : links().playerRecords()) {
                near = near || r.position.distanceSquaredTo(position()) < 420000;
            }
        } else if (LevelPlayer* p1 = playernode()) {
            near = p1->position().distanceSquaredTo(position()) < 420000;
        }
        if (near) {
            // The flag is set before the scene starts, so the next call reads 1 from story(8) and
            // does not load the XML or start the cutscene again.
            setStory(8, 1);
            if (onScreen(position())) playSound("boss");
            if (LevelPlayer* p1 = playernode()) {
                p1->chatBox("It's Murdek, the laser\nboss! Shut him down!");
                master_->loadXML("level2pbriot.xml", host);
                links().doCutScene(*p1, "murdek", position());
                links().startLevelTimer(*p1, 25);
            }
        }
    }

    const char* line = nullptr;
    std::string_view speaker;
    double* fed = nullptr;
    // The lower bound matters: -1 means that no player was found, and it would pass a bare "less
    // than" test.
    const auto within = [nearest](double limit) { return nearest >= 0 && nearest < limit; };
    if (enemyType == 9 && within(200000)) {
        // An empty extraMem means that this boss has not spoken yet. In level 2 the start above
        // handles the sound, so only the mark is set there.
        if (extraMem.empty()) {
            extraMem.emplace_back("seen");
            if (level() != 2 && onScreen(position())) playSound("boss");
        }
        line = drawLine(kMurdekLines, random());
        speaker = "murdek";
        // fed points at the field that remembers that this unit's quote was posted. The other two
        // bosses use bannerHolder2Z for it.
        fed = &enemyCameraStatus;
    } else if (enemyType == 12 && clientSkin == 0 && level() == 4 && within(100000)) {
        line = drawLine(kPelkoLines, random());
        speaker = "pelko";
        fed = &bannerHolder2Z;
    } else if (enemyType == 8 && level() != 4 && level() != 5 && within(100000)) {
        line = drawLine(kCopBossLines, random());
        speaker = "whiteshirt";
        fed = &bannerHolder2Z;
    }
    if (!line) return;
    if (rk::randInt(random(), 0, 2) == 0) newTextBox(line);
    // The bubble above depends on a draw at each call, but the quote does not: it goes out with
    // the first line drawn while the field is still 0, bubble or no bubble.
    if (*fed == 0) {
        postQuote(speaker, line);
        *fed = 1;
    }
}

void Enemy::changeNetColor(int whichTeam) {
    rk::Color c = modulate();
    if (whichTeam >= 1 && whichTeam <= 16) c = links().teamColor(whichTeam);
    // Tints multiply down the tree, so the reciprocal cancels the unit's own: 0.5 on the unit
    // times 2 on the sign gives 1.
    if (holdingSign != 0) {
        // The sign and the fire keep their own colours under the unit's tint.
        const rk::Color counter{1 / c.r, 1 / c.g, 1 / c.b, 1};
        if (auto* sign = dynamic_cast<rk::CanvasItem*>(rk::instanceFromId(holdingSign))) sign->setModulate(counter);
        if (fire_) fire_->setModulate(counter);
    }
    if (isHidden == 1) {
        LevelPlayer* p1 = playernode();
        // A unit without a level, or in game mode 0, counts as own team, so when hidden it stays
        // faintly visible at 0.3 instead of vanishing.
        const bool ownTeam = (p1 && p1->team == team) || !master_ || master_->network().connectionGameMode() == 0;
        c.a = ownTeam ? 0.3 : 0;
    }
    setModulate(c);
}

}  // namespace game
