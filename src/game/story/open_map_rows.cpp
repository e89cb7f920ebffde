// The zone rows of levels 8, 11 and 13.
#include "game/story/open_map_rows.h"

#include "game/story/open_map_texts.h"

namespace game {
namespace {

namespace t = story_text;
using A = MapAction;

constexpr MapStep chat(std::string_view line) { return {A::Chat, line}; }
constexpr MapStep stage(std::string_view file) { return {A::Stage, file}; }

// The riot-police line and the hordes share one rectangle: both fire, the hordes line stays.
constexpr ZoneRect kRiotLine{4480, 4913, 4489, 4822};

constexpr MapRow kLevel8[] = {
    // Districts.
    {30, 0, 1, {5311, 5722, 7038, 8769}, {{chat(t::level8Ruins)}}, 1},
    {29, 0, 1, {4281, 5223, 823, 1409}, {{chat(t::level8Palace)}}, 1},
    {27, 0, 1, {4062, 5573, 10082, 10233}, {{chat(t::level8Cages)}}, 1},
    {26, 0, 1, {838, 1161, 6758, 7270}, {{chat(t::level8Prisoners)}}, 1},
    {25, 0, 1, {1676, 1985, 8401, 8916}, {{chat(t::level8Prisoners)}}, 1},
    // The march's way north.
    {37, 0, 1, {2649, 4642, 1306, 1620}, {{chat(t::level8Money)}}, 1},
    {31, 0, 1, kRiotLine, {{chat(t::level8RiotLine)}}, 1},
    {8, 0, 1, {3406, 4237, 2475, 2717}, {{chat(t::level8Looting)}}, 1},
    {7, 0, 1, {2915, 3256, 3746, 3833}, {{chat(t::level8Bridge)}}, 1},
    {6, 0, 1, {1889, 4622, 4098, 4622}, {{chat(t::level8TechCops)}}, 1},
    // The host tests the offline rectangle too (its own had the bounds of x and y swapped).
    {4, 0, 1, {4835, 5441, 5083, 5690}, {{chat(t::level8PollWatchers)}}, 1},
    {5, 0, 1, kRiotLine, {{chat(t::level8Hordes)}}, 1},
    // Slot 13 is the march's spawn stage: south, middle, north; it never goes back.
    {13, 0, 1, {3000, 3074, 3480, 3775}, {}, 0},
    {13, 1, 2, {1751, 4187, 1861, 2055}, {}, 0, ZoneRect{2658, 4187, 1861, 2055}},
};

constexpr ZoneRect kVotingCentre{16444, 16754, 2808, 3777};

constexpr MapRow kLevel11[] = {
    {31, 0, 1, kVotingCentre, {{{A::HoldOut, {}}, chat(t::level11VotingCentre)}}, 2},
    {30, 0, 1, kVotingCentre, {{chat(t::level11Bridge)}}, 1},
    {29, 0, 1, kVotingCentre, {{chat(t::level11Convoy)}}, 1},
    {28, 0, 1, {12400, 13356, 1171, 1900}, {{chat(t::level11Pipes)}}, 1},
    {27, 0, 1, {7785, 8994, 1067, 1520}, {{chat(t::level11Estates)}}, 1},
    {26, 0, 1, {3220, 3815, 2900, 3500}, {{chat(t::level11Overlords)}}, 1},
    {25, 0, 1, {5378, 6045, 1480, 2002}, {{chat(t::level11Strike)}}, 1},
};

constexpr ZoneRect kAntifaCamp{3445, 11836, 4483, 4979};

constexpr MapRow kLevel13[] = {
    {36, 0, 1, {6980, 7588, 8080, 8301}, {{chat(t::level13Warehouses)}}, 1},
    {42, 0, 1, {1196, 1376, 9883, 10074}, {{{A::SiloExit, {}}}}, 1},
    {22, 0, 1, {2270, 2765, 4106, 4417}, {{chat(t::level13Election)}}, 1},
    {23, 0, 1, {4724, 5432, 1345, 1760}, {{chat(t::level13Silo)}}, 1},
    // The camp and the base share the band; the base line stays.
    {24, 0, 1, kAntifaCamp, {{chat(t::level13Camp)}}, 1},
    {34, 0, 1, kAntifaCamp, {{chat(t::level13Base)}}, 1},
    {33, 0, 1, {11288, 11836, 4483, 4979}, {{chat(t::level13FrontLines)}}, 1},
    // Two front-line zones share slot 31: whichever comes first.
    {31, 0, 1, {4814, 5219, 7211, 7725}, {{chat(t::level13FrontLines)}}, 1},
    {31, 0, 1, {12473, 17268, 5230, 5526}, {{chat(t::level13FrontLines)}}, 1},
    {32, 0, 1, {10117, 11043, 3176, 3718}, {{chat(t::level13Breadbasket)}}, 1},
    {30, 0, 1, {3300, 6241, 3940, 6608}, {{chat(t::level13WestCoast)}}, 1},
    {29, 0, 1, {2374, 3009, 1529, 2014}, {{chat(t::level13Northwest)}}, 1},
    {28, 0, 1, {10615, 11212, 8966, 9275}, {{chat(t::level13Texas)}}, 1},
    {27, 0, 1, {17676, 18245, 10164, 10437}, {{chat(t::level13Florida)}}, 1},
    {26, 0, 1, {17828, 18587, 1839, 2393}, {{chat(t::level13NewYork)}}, 1},
    {25, 0, 1, {13434, 13940, 3758, 4000}, {{chat(t::level13Midwest)}}, 1},
    {4, 0, 1, {16330, 17513, 5817, 7023}, {{chat(t::level13SupremeCourt), stage("level-1-scotus.xml")}}, 2},
    {5, 0, 1, {12750, 13477, 2054, 2470}, {{{A::CopCityTimer, "level-1-copcity.xml"}}}, 1},
    {6, 0, 1, {6634, 7740, 7800, 8463}, {{stage("level-1-amazon.xml")}}, 1},
};

}  // namespace

std::span<const MapRow> openMapRows(int level) {
    switch (level) {
        case 8: return kLevel8;
        case 11: return kLevel11;
        case 13: return kLevel13;
        default: return {};
    }
}

}  // namespace game
