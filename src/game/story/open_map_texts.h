// The narrator's lines of the open maps (levels 8, 11 and 13) and of the nuke countdown; lines split by "\n".
#pragma once

#include <string_view>

namespace game::story_text {

// --- level 8: the march through the dystopia ---
inline constexpr std::string_view level8Ruins =
    "The ruins of an abandoned city.\nNothing left but rubble and rats.\nWatch out for VELK zombies!";
// These views point at string literals, which live as long as the program, so the row tables can
// hold them without copying.
inline constexpr std::string_view level8Palace =
    "That's the palace up ahead.\nAn army of legionaries\nguards every gate.";
inline constexpr std::string_view level8Cages = "Empty the cages! Free them all!";
// Shared by two rows of level 8, slots 25 and 26, so it can appear once for each prison zone. A
// change of wording shows in both.
inline constexpr std::string_view level8Prisoners = "Free the prisoners!";
inline constexpr std::string_view level8Money =
    "So this is where the money went.\nNot housing, not health,\nnot education... an army\nof police and riot trucks.";
inline constexpr std::string_view level8RiotLine =
    "A line of riot police\nis blocking the march!";
inline constexpr std::string_view level8Looting =
    "Loot all you want, comrades.\nBut watch out: the peace police\nare here to protect property,\nnot people.";
// The zone for this line overlaps the one that moves the march to its middle stage. A player at
// (3050, 3760) is inside both, so one pass can show the line and move the marchers' starting
// point.
inline constexpr std::string_view level8Bridge = "Fascists are blocking the bridge!";
inline constexpr std::string_view level8TechCops =
    "A tech company teamed up with\nthe cops. Watch out for the drone dogs!";
inline constexpr std::string_view level8PollWatchers =
    "VELK zombie poll watchers!\nThey scare off the voters\nwhile they cry fraud.";
// Its row comes after level8RiotLine's in the table and has the same rectangle, so this text is
// passed to the chat box second.
inline constexpr std::string_view level8Hordes =
    "VELK hordes ahead, spreading\ntheir anti-vaccine lies.\nDon't let them through!";

// --- level 11: the purge ---
inline constexpr std::string_view level11VotingCentre =
    "A riot at the voting centre!\nThe zombies are eating the voters!\nHold out here and help them...\nwe just have to last a little longer!";
inline constexpr std::string_view level11Bridge =
    "The police are blocking the\nbridge ahead. And they\nbrought a tank.";
inline constexpr std::string_view level11Convoy = "Alert! A huge trucker\nconvoy is meeting up!";
inline constexpr std::string_view level11Estates =
    "A protest at the private estates\nof the richest people in town.\nThe purge never reaches\nbehind their walls.";
inline constexpr std::string_view level11Strike =
    "The service workers are on strike!\nThey cook and clean for the rich.\nGo and support them!";
// Tied to slot 28: the row needs 0 and sets 1, so the line does not come back while the slot stays
// at 1. The other chat lines here work the same way with their own slots.
inline constexpr std::string_view level11Pipes = "Welcome to the people's city\nof pipes!";
inline constexpr std::string_view level11Overlords =
    "Down with the electric-car maker\nand the space-obsessed overlords\nof artificial intelligence!";

// --- level 13: the country at war ---
inline constexpr std::string_view level13Warehouses =
    "The warehouse workers of the world\nhave risen. A worldwide revolution!";
inline constexpr std::string_view level13Election = "How quaint, an election.\nVote or war, they say.";
// Only names the place. The level is completed by the SiloExit row on slot 42, which has a
// different rectangle and no line.
inline constexpr std::string_view level13Silo = "That's the missile silo bunker.";
inline constexpr std::string_view level13Camp = "A hidden antifa camp!";
// Differs from level13Camp by one word but has its own slot, 34 against 24. Both rows test the
// same band, camp first.
inline constexpr std::string_view level13Base = "A hidden antifa base!";
// Used by three rows on two slots: one on 33 and two on 31. Whichever zone on slot 31 is entered
// first silences the other, so the line appears at most twice unless a slot is set back.
inline constexpr std::string_view level13FrontLines =
    "The front lines.\nBeyond here it's a no-go zone\nfor VELK.";
inline constexpr std::string_view level13Breadbasket =
    "The breadbasket antifa\nare holding the cornfields.\nThey feed the whole front.";
// This zone overlaps the antifa band. A player at (4000, 4700) is in both, and since this row
// comes later in the table its line is passed after the camp and base lines.
inline constexpr std::string_view level13WestCoast =
    "Welcome to the west coast\nand its sheriff gangs.";
inline constexpr std::string_view level13Northwest = "Northwest antifa, present!";
// Greets players who enter the district and starts no enemies. The Texas waves come from
// doLevel13, which draws its front at random, wherever the players are.
inline constexpr std::string_view level13Texas = "Welcome to Texas.\nEverything is bigger here, even the tanks.";
inline constexpr std::string_view level13Florida =
    "Welcome to Florida,\nthe heart of the VELK revolt.\nThe zombies came here first\nand never left.";
inline constexpr std::string_view level13NewYork =
    "Welcome to New York,\nofficially an anarchist jurisdiction.\nMake them proud.";
inline constexpr std::string_view level13Midwest = "Unrest in the Midwest!\nThe rust belt rises!";
// The one line of level 13 whose row also loads a stage file; the line is passed first, then the
// file is loaded.
inline constexpr std::string_view level13SupremeCourt = "A riot at the supreme court!\nThe judges fled to their bunker.";

// --- level 13: the nuke countdown ---
inline constexpr std::string_view nukeSeized =
    "Bad news, comrades.\nVELK has seized a missile silo.\nThey would rather destroy\neverything than lose.\nGet to the silo and stop them!";
// Passed to the chat box when five seconds are left, so these seven short lines have about that
// long to be read before the blast.
inline constexpr std::string_view nukeLament =
    "It's too late...\nWe fought for a world\nwhere nobody is left behind.\nThey chose to leave\nnothing behind at all.\nRemember us.\nRemember why.";

}  // namespace game::story_text
