// The narrator's chat-box texts: short paragraphs of a few lines each, lines split by "\n".
#pragma once

#include <string_view>

namespace game::story_text {

// --- level 1: the vaccination site ---
inline constexpr std::string_view level1Intro =
    "The VELK mob is marching on\nthe vaccination site!\nKeep the nurses safe!!";
// The views point at string literals, which live as long as the program, so tables may hold them
// without copying. In a NarratorBox these three lines give a height of 26 * 3 - 25 = 53 and a top
// edge at y 697.
inline constexpr std::string_view level1Beat0 =
    "The zombie hordes are heading\nfor the hospital! Here come\ntheir vans too... hold the line!";
inline constexpr std::string_view level1HarassComrade =
    "The pigs are harassing a comrade\nin the lot down there. Stop them!";

// --- police ---
inline constexpr std::string_view firstPeacePatrol =
    "Careful, a peace patrol!\nThese liberals call the cops\non anyone who fights back.";

// --- level 2: the campus ---
inline constexpr std::string_view level2Intro =
    "The fascists are rallying\non campus today.\nShut the rally down and pull\nthe Orvantis statue off its feet!";
inline constexpr std::string_view level2Jail =
    "They locked our comrades up\nin the county jail. Bust them out!";
// One line is the smallest case of the box formula: 26 - 25 = 1, so the position is y 749.
inline constexpr std::string_view level2ZombieTown = "It's a trap!";
inline constexpr std::string_view level2Statue =
    "Tear down that statue!\nThe comrades on the ropes need help!";
inline constexpr std::string_view level2PoliceJoin =
    "The pigs are joining the\nmilitia now! Of course they are...";

// --- level 3: the autonomous zone ---
inline constexpr std::string_view level3Strike =
    "The workers at the Works are on strike!\nGo down to the gate and support them!";
inline constexpr std::string_view level3AttackStrike =
    "Watch out, the pigs are coming\nto break the strike!";
inline constexpr std::string_view level3Stage2 =
    "Cops at the north barricade!\nGet up there and push them back!";
inline constexpr std::string_view level3Stage3 =
    "They're coming in from the east!\nHold the zone!";
inline constexpr std::string_view level3Stage4 =
    "Riot cops at the south gate!\nDon't let them through!";
inline constexpr std::string_view level3Stage5 =
    "They've sent everything they've got!\nDefend the zone from all sides!";
inline constexpr std::string_view level3Stage6 =
    "Last push! Their precinct is\nwide open... burn it down!";

// --- level 4: the capitol grounds ---
inline constexpr std::string_view level4March = "They're heading for the capitol!\nFollow the crowd north!";

// --- level 5: inside the capitol ---
inline constexpr std::string_view level5Flood =
    "Watch out! The door is down...\nA flood of zombies is coming!";
// The breaks are placed by hand and feed the box height: two lines give 27 and a top edge at y
// 723. Adding a break raises the box by 26 px.
inline constexpr std::string_view level5Rush = "A flood of the boss's zombie\nfollowers down the west stair!";
inline constexpr std::string_view level5Press = "They're trying to murder\nthe press! Stop them!";

// --- intro texts of the other levels ---
inline constexpr std::string_view level8Intro =
    "The march against the dystopia\nis on. Watch out for the liberals!";
inline constexpr std::string_view level9Intro =
    "An imperial wasteland of\nmarble and ruins.\nThe VELK rioters run the\ncolosseum here.\nFind out who pulls the strings!";
inline constexpr std::string_view level10Intro =
    "Two rival protests, one street.\nThe parties want us to pick\na side. We won't!";
inline constexpr std::string_view level11Intro =
    "The purge has begun!\nBike bombers everywhere.\nStay alive, help each other\nand loot what you can.\nGet to the far side of town\nand we can wait it out.";
inline constexpr std::string_view level12Intro =
    "Welcome to Cop Island.\nThe biggest jail in the land.\nThousands of our people\nare locked up in there.\nLet's get them out!";
inline constexpr std::string_view level13Intro =
    "The country is at war\nwith itself.\nVELK has seized the missile silo\nand their undead hands are\nnear the button.\nWe have to reach it first!";
// Nine lines make the tallest box of these texts: 26 * 9 - 25 = 209, top edge at y 541. With about
// 235 characters it stays well below the 512 that plainStoryText keeps. A NarratorBox shows it for
// 5 seconds before the fade, however long the text is.
inline constexpr std::string_view level14Intro =
    "They want to bulldoze the forest\nfor a police training centre.\nThe forest defenders are\nholding the trees.\nProtect the sitters!\nStop the rippers and the tanks!\nEvery tree we save counts.\nThe council votes soon,\nso keep the pressure on!";
// If this were shown while the first intro is still up, the new NarratorBox would close the old
// one at once, as only one stays open.
inline constexpr std::string_view level14Intro2 =
    "The vote is close!\nMake some noise downtown\nand show the council\nwho this forest belongs to!";
inline constexpr std::string_view level15Intro =
    "The road runs on forever\nand VELK is on our tail.\nKeep moving, keep fighting!\nThe fire is coming...\nDon't stop for anything!";
inline constexpr std::string_view level16Intro =
    "The tech barons have spread\ntheir crypto virus through\nthe 5G towers.\nThe signal makes people\ninto drones.\nTear down every statue\nof the network.\nTwelve of them stand here!";
inline constexpr std::string_view level17Intro =
    "This is it, the insurrection!\nThe people are rising.\nVELK is holding the streets\naround the capitol.\nClear the way for the\nwaves of comrades!";
inline constexpr std::string_view level17Stage4 =
    "The comrades are breaking\nthrough the lines! Keep going!";
// Eight lines give a height of 183 and a top edge at y 567.
inline constexpr std::string_view level19Intro =
    "The party convention is in town.\nBoth parties, one stage.\nThe donors are inside,\nthe delegates are cheering.\nLet's crash this party!\nFind the stage and\ntake it over!\nWatch out for the security.";
inline constexpr std::string_view level19NextIntro =
    "The delegates are panicking!\nThe corners of the hall are\nfilling up with security.\nKeep pushing!";

// --- levels 10, 12 and 14: timed waves and district zones ---
inline constexpr std::string_view level10VelkWave = "A new wave of VELK zombies\nis pouring into the street!";
// Two rows of the level 10 cycle, the second and the fourth, share this text and slot 23. The
// first of them to run sets the slot, so the other loads its wave without a message.
inline constexpr std::string_view level10LiberalWave =
    "The liberals are taking to\nthe streets with their\nreformist agenda...";
// This one goes to the feed as a quote with "whiteshirt//" put in front, not to the chat box, so
// the box height does not apply. Slot 22 limits it to the first time its wave comes round.
inline constexpr std::string_view level10ChiefOrder =
    "This is an unlawful assembly!\nDisperse immediately or\nyou will be arrested.\nThat goes for all of you!";
inline constexpr std::string_view level12Money =
    "Where did the money for\nall this come from?\nSo much for defunding\nthe police...";
inline constexpr std::string_view level12Bunker =
    "A bunker for a police army?\nWhat are they hiding in\nthere... a nuclear weapon?\nThis is insane.";
inline constexpr std::string_view level12Guards =
    "Schools and hospitals closed\nso they could pay for\nthousands of guards.\nThat is the deal they made.";
inline constexpr std::string_view level12FreeThem = "The cells are right here.\nFree them all!";
inline constexpr std::string_view level14CityCouncil =
    "The city council is voting\non funding the police\ntraining centre right now!\nEveryone is meeting\noutside the court buildings\nin the south. Get down there!";
inline constexpr std::string_view level14Hollywood = "A riot has broken out at\nthe film-studio dystopia!";
// Shown at step 1 of the level 14 cycle. Step 3 loads the same wave file with an empty text and so
// stays silent. No slot marks these lines as seen, so they return each time the cycle wraps from
// step 12 to 0.
inline constexpr std::string_view level14MidEast =
    "Heavily guarded Rippers are\nentering the forest\nfrom the east!";
// Belongs to step 4, the raid from the east file; the west raid at step 6 has no line. Emptying
// this text would silence step 4 too, because doLevel14 skips empty views.
inline constexpr std::string_view level14CopRaid = "Another wave of police is\nentering the forest!";
// Announces step 7; the same file comes again at step 12 without it.
inline constexpr std::string_view level14Comrades =
    "A week of action! Comrades\nare coming out for\nthe forest!";
// Goes with step 8. The tank file returns silently at step 11, the one step followed by a 60
// second timer in place of 30.
inline constexpr std::string_view level14Military =
    "They sent in the military!\nTanks and bombers from\nall directions!";
// Step 10 is the last of the thirteen with a chat line, so the next one heard is level14MidEast,
// four waves later at step 1.
inline constexpr std::string_view level14Chuds =
    "The chuds are being sent\nagainst the forest.\nThey shall not pass!";

// --- door events ---
inline constexpr std::string_view showdown =
    "This is the showdown!\nThe Vostrel virus and Dark\nCorvath are about to clash!";
inline constexpr std::string_view bramwickQuote = "Nobody gets into MY tower!";
inline constexpr std::string_view droneQueen =
    "The drone queen! Take her\ndown and the swarm falls!";

}  // namespace game::story_text
