// The level scripting's side of the player character.
#include "game/story/player_story.h"

#include "game/level/main_game.h"
#include "game/player/player.h"
#include "game/player/player_upkeep.h"
#include "game/story/level_story.h"

namespace game {

// Looks up the LevelStory of the level a player is in and hands that player's calls to it. The
// lookup starts afresh on each call from the node three steps up, so no pointer is kept here, and
// a player outside a MainGame gets null. The calls then do nothing, except that destinationEvents
// answers true and that the upkeep timers and twoplayerSanityCheck, which need no lookup here,
// still run. Triggers, comrades and door events go on with the StoryPlayer view from viewOf.
LevelStory* StoryForPlayer::storyOf(Player& p) {
    auto* level = dynamic_cast<MainGame*>(p.ancestor(3));
    return level ? &LevelStory::of(*level) : nullptr;
}

namespace {

// Any number other than 2 counts as player 1. The callers test the result for null before they use
// it.
StoryPlayer* viewOf(LevelStory& story, Player& p) { return story.player(p.whichPlayer == 2 ? 2 : 1); }

}  // namespace

void StoryForPlayer::attach(Player& p) {
    // Without this return a second player entering would call startPoliceTimer on the same level
    // story again.
    if (p.whichPlayer == 2) return;
    if (LevelStory* story = storyOf(p)) story->startPoliceTimer();
}

void StoryForPlayer::doLevelTriggers(Player& p, double delta) {
    LevelStory* story = storyOf(p);
    StoryPlayer* view = story ? viewOf(*story, p) : nullptr;
    // The view is null whenever the story is, so this one test covers both pointers.
    if (view) story->doLevelTriggers(*view, delta);
}

void StoryForPlayer::run(Player& p, LevelRoutine routine) {
    // The upkeep timers run on whichever player owns them.
    switch (routine) {
        // These three cases come before the player 2 check and the story lookup, so they act on
        // the player passed in, whichever it is and with or without a level.
        case LevelRoutine::PortalTimer: _on_PortalTimer_timeout(p); return;
        case LevelRoutine::SpawnTimer: _on_SpawnTimer_timeout(p); return;
        case LevelRoutine::ItemRespawn: _on_ItemRespawn_timeout(p); return;
        default: break;
    }
    // The timers' story work runs on player 1.
    if (p.whichPlayer == 2) return;
    LevelStory* story = storyOf(p);
    if (!story) return;
    switch (routine) {
        case LevelRoutine::LevelTimer: story->_on_LevelTimer_timeout(); break;
        case LevelRoutine::PigTimer: story->_on_PigTimer_timeout(); break;
        // The timed waves of levels 10 and 14.
        case LevelRoutine::doLevel10: story->doLevel10(); break;
        case LevelRoutine::doLevel14: story->doLevel14(); break;
        case LevelRoutine::level1textbox:
        case LevelRoutine::level2textbox:
        case LevelRoutine::level8textbox:
        case LevelRoutine::level9textbox:
        case LevelRoutine::level10textbox:
        case LevelRoutine::level11textbox:
        case LevelRoutine::level12textbox:
        case LevelRoutine::level13textbox:
        case LevelRoutine::level14textbox:
        case LevelRoutine::level14textbox2:
        case LevelRoutine::level15textbox:
        case LevelRoutine::level16textbox:
        case LevelRoutine::level17textbox:
        case LevelRoutine::level19textbox:
        // The labels above share one handler, which tells them apart by the routine's name;
        // level14textbox and level14textbox2 therefore stay two different requests.
        case LevelRoutine::level19nexttextbox: story->levelTextbox(levelRoutineName(routine)); break;
        // Levels 7 and 9.
        case LevelRoutine::doLaserTagSpawn: story->doLaserTagSpawn(); break;
        case LevelRoutine::doRome: story->doRome(); break;
        // Levels 11 and 15.
        case LevelRoutine::spawnBikeBomberZombies: story->spawnBikeBomberZombies(); break;
        // Levels 18 to 20.
        case LevelRoutine::spawnAntifa18: story->spawnAntifa18(); break;
        case LevelRoutine::doLevel19: story->doLevel19(); break;
        case LevelRoutine::doLevel20: story->doLevel20(); break;
        // Levels 8, 11 and 13.
        case LevelRoutine::spawnLiberals: story->spawnLiberals(); break;
        case LevelRoutine::doLevel13: story->doLevel13(); break;
        case LevelRoutine::Timer13: story->_on_Timer13_timeout(); break;
        // Portals, prisoners, item respawn and the other waves belong to other parts of the level scripting.
        default: break;
    }
}

// The game:: prefix is needed: inside the class the bare name finds this method first, and the
// call would recurse without end.
void StoryForPlayer::twoplayerSanityCheck(Player& p) { game::twoplayerSanityCheck(p); }

// The unnamed int is the header's clientMode; it is not passed on.
void StoryForPlayer::startDarkCorvath(Player& p, int) {
    if (LevelStory* story = storyOf(p)) story->startDarkCorvath();
}

void StoryForPlayer::deleteAllEnemies(Player& p, int exceptions) {
    if (LevelStory* story = storyOf(p)) story->deleteAllEnemies(exceptions);
}

void StoryForPlayer::doFires(Player& p) {
    if (LevelStory* story = storyOf(p)) story->doFires(p);
}

void StoryForPlayer::doDisk(Player& p) {
    if (LevelStory* story = storyOf(p)) story->doDisk();
}

void StoryForPlayer::chatBox(Player& p, std::string_view text, int who) {
    if (LevelStory* story = storyOf(p)) story->chatBox(text, who);
}

void StoryForPlayer::moveComrades(Player& p, rk::Vec2 destination, double size) {
    LevelStory* story = storyOf(p);
    StoryPlayer* view = story ? viewOf(*story, p) : nullptr;
    if (view) story->moveComrades(*view, destination, size);
}

// False only when the story answers Stay. With no level or no view there is nothing to ask and the
// result is true, as for the other arrivals; the || stops before story is dereferenced.
bool StoryForPlayer::destinationEvents(Player& p, rk::Vec2 destination) {
    LevelStory* story = storyOf(p);
    StoryPlayer* view = story ? viewOf(*story, p) : nullptr;
    return !view || story->destinationEvents(*view, destination) != LevelStory::Arrival::Stay;
}

void StoryForPlayer::illegal(Player& p, rk::Vec2 position) {
    if (LevelStory* story = storyOf(p)) story->illegal(position);
}

void StoryForPlayer::startZap(Player& p) {
    if (LevelStory* story = storyOf(p)) story->startZap();
}

}  // namespace game
