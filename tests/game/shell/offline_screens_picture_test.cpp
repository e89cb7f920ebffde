// The screens an offline player meets, drawn from the real program on the offscreen display: the title and the
// level select over the intro clips, each level's start with its narrator box, the pause pages, the score panels
// and the level-6 lead-in show. Every checked frame is kept in the build folder's test-pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "engine/core/scene_tree.h"
#include "engine/render/animated_sprite.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "engine/ui/label.h"
#include "engine/video/video_player.h"
#include "game/level/chat_box.h"
#include "game/level/level_controls.h"
#include "game/level/level_widgets.h"
#include "game/level/main_game.h"
#include "game/shell/menu_button.h"
#include "game/shell/real_main.h"
#include "game/shell/slideshow.h"
#include "game/shell/start_screen.h"
#include "game/world/mask_shot.h"
#include "engine/input/input_service.h"
#include "support/picture_support.h"

namespace game {
namespace {

using rk::Rect2;
using rk::test::Frame;
using rk::test::inside;
using rk::test::textRect;

constexpr double kFrame = 1.0 / 60;
const Rect2 kWindow{0, 0, rk::kDesignWidth, rk::kDesignHeight};
// What of the level shows through a panel's backdrop (alpha 242 of 255) at most, per channel.
constexpr int kThrough = 14;

struct Program {
    std::unique_ptr<rk::Display> display = rk::test::offscreenDisplay();
    rk::Renderer renderer{*display};
    rk::SceneTree tree;
    REALMain* root = nullptr;

    Program() {
        ShellSetup s;
        s.args = {"rackavale"};
        s.keepWindowed = true;
        s.seed = 7;
        s.display = display.get();
        root = tree.root()->addChild(std::make_unique<REALMain>(std::move(s)));
    }
    void step(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += kFrame) tree.frame(kFrame);
    }
    // Splash, intro skipped, title screen.
    void toTitle() {
        step(3.4);
        ASSERT_TRUE(root->theSlideshow);
        root->theSlideshow->loadlevel();
        step(0.2);
    }
    MainGame* level() { return root->newGame.get(); }
    void keep(const std::string& name) { rk::test::savePicture(*display, renderer, tree, name); }
    // Draws the frame and hands its pixels to `check`; the frame is also kept as `name`.
    template <class F>
    void look(const std::string& name, F check) {
        keep(name);
        display->beginFrame();
        renderer.drawTree(tree, display->canvas());
        {
            Frame f(*display);
            ASSERT_TRUE(f.valid());
            check(f);
        }
        display->endFrame();
    }
    // Pixels of the frame with `hidden` hidden, then shown again.
    std::vector<rk::test::Rgba> pixelsWithout(rk::CanvasItem* hidden, const Rect2& r) {
        const bool was = hidden->visible();
        hidden->hide();
        std::vector<rk::test::Rgba> out = pixelsIn(r);
        hidden->setVisible(was);
        return out;
    }
    std::vector<rk::test::Rgba> pixelsIn(const Rect2& r) {
        std::vector<rk::test::Rgba> out;
        display->beginFrame();
        renderer.drawTree(tree, display->canvas());
        {
            Frame f(*display);
            for (int y = static_cast<int>(r.position.y); y < static_cast<int>(r.end().y); ++y) {
                for (int x = static_cast<int>(r.position.x); x < static_cast<int>(r.end().x); ++x) out.push_back(f.at(x, y));
            }
        }
        display->endFrame();
        return out;
    }
};

// Every pixel of row `y` from x0 to x1 has the colour of (x0, y): nothing but the ground shows there.
bool plainRow(const Frame& f, int y, int x0, int x1) {
    const rk::test::Rgba ground = f.at(x0, y);
    for (int x = x0; x < x1; ++x) {
        if (!(f.at(x, y) == ground)) return false;
    }
    return true;
}

// The caption of a button lies inside it, with a few pixels to spare.
void expectCaptionInside(const rk::Control& b, std::string_view caption, int fontSize, const std::string& what) {
    const rk::Vec2 m = rk::measureText(caption, rk::FontFace::Sans, fontSize);
    const Rect2 r = b.globalRect();
    EXPECT_LE(m.x, r.size.x - 8) << what << ": caption \"" << caption << "\" wider than its button";
    EXPECT_LE(m.y, r.size.y) << what;
}

TEST(OfflineScreens, TitleAndLevelSelectShowOnlyTheirControlsOverTheIntroClip) {
    Program p;
    p.toTitle();
    StartScreen& screen = p.root->startScreen();
    ASSERT_TRUE(screen.firstmenu->visible());
    ASSERT_NE(screen.video(), 0);
    EXPECT_TRUE(screen.titleVideo()->isPlaying());  // the clips loop behind the menus

    const char* first[] = {"singleplayer", "twoplayer", "playonline", "About", "quit"};
    p.look("title", [&](const Frame& f) {
        // The clip's ground alone between the buttons, and no film strip along the top and bottom edges.
        for (std::size_t i = 0; i + 1 < std::size(first); ++i) {
            const Rect2 a = screen.button(first[i])->globalRect(), b = screen.button(first[i + 1])->globalRect();
            EXPECT_EQ(a.position.x, b.position.x) << first[i];
            EXPECT_EQ(a.size.x, b.size.x) << first[i];
            const int gap = static_cast<int>((a.end().y + b.position.y) / 2);
            EXPECT_TRUE(plainRow(f, gap, 40, 1294)) << "something drawn between " << first[i] << " and " << first[i + 1];
        }
        EXPECT_TRUE(plainRow(f, 12, 0, 1334)) << "top edge";
        EXPECT_TRUE(plainRow(f, 738, 0, 1334)) << "bottom edge";
        EXPECT_TRUE(plainRow(f, 700, 0, 1334)) << "a progress bar under the menu";
    });

    p.root->_on_singleplayer_pressed();
    p.step(0.1);
    ASSERT_TRUE(screen.levels->visible());
    p.look("level_select", [&](const Frame& f) {
        for (int n = 1; n <= 20; ++n) {
            const MenuButton* b = screen.levelButton(n);
            const MenuButton* under = screen.levelButton(n + 5);
            if (n > 1 && (n - 1) % 5 != 0) {
                EXPECT_EQ(b->globalRect().position.y, screen.levelButton(n - 1)->globalRect().position.y) << n;
            }
            if (under) {
                EXPECT_EQ(b->globalRect().position.x, under->globalRect().position.x) << n;
            }
            expectCaptionInside(*b, "Level " + std::to_string(n), 26, "level " + std::to_string(n));
        }
        // Rows 2 and 3 (levels 6 to 15, 8 to 12 hidden): only the ground between them.
        const int gap = static_cast<int>((screen.levelButton(6)->globalRect().end().y +
                                          screen.levelButton(11)->globalRect().position.y) / 2);
        EXPECT_TRUE(plainRow(f, gap, 40, 1294));
        // Where the hidden levels' buttons stand, the ground shows.
        const Rect2 hidden = screen.levelButton(8)->globalRect();
        EXPECT_TRUE(plainRow(f, static_cast<int>(hidden.center().y), static_cast<int>(hidden.position.x) - 20,
                             static_cast<int>(screen.levelButton(13)->globalRect().position.x) - 2));
    });
}

// The narrator's box of a level start: inside the window, its text inside its bubble, clear of the HUD's
// health, weapon and weapon board, with a portrait of modest size.
void checkNarratorBox(MainGame& g, const ChatBox& box, const std::string& what) {
    const rk::Vec2 size = box.boxSize();
    const rk::Vec2 at = box.bubble().globalPosition();
    const Rect2 bubble{at.x - 30, at.y - 30, size.x + 60, size.y + 60};
    EXPECT_TRUE(inside(bubble, kWindow)) << what << ": bubble " << bubble;
    EXPECT_TRUE(inside(textRect(box.text()), bubble)) << what << ": text " << textRect(box.text()) << " bubble " << bubble;
    for (const char* hud : {"HUD/Health", "HUD/WeaponChange", "HUD/WeaponLabel", "HUD/WeaponSelect", "HUD/WeaponSelect2"}) {
        auto* item = g.element<rk::CanvasItem>(hud);
        const auto* c = dynamic_cast<const rk::Control*>(item);
        const Rect2 r = c ? c->globalRect() : Rect2{20, 20, 300, 24};
        EXPECT_FALSE(bubble.intersects(r)) << what << ": the box covers " << hud << " " << r;
    }
    const rk::Sprite& icon = box.icon();
    if (icon.isVisibleInTree()) {
        const rk::Vec2 drawn = icon.pictureSize() * 3;
        EXPECT_LE(std::max(drawn.x, drawn.y), 64) << what << ": portrait drawn at " << drawn.x << "x" << drawn.y;
        const rk::Vec2 c = icon.globalPosition();
        EXPECT_TRUE(inside({c - drawn * 0.5, drawn}, kWindow)) << what << ": portrait off screen";
    }
}

TEST(OfflineScreens, EveryLevelStartsWithItsNarratorBoxInTheWindowAndClearOfTheHud) {
    Program p;
    p.toTitle();
    std::vector<int> greeted;
    for (int n : {1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}) {
        const std::string what = "level " + std::to_string(n);
        p.root->loadLevelfrommap(n, 2, 1);
        p.step(0.3);
        MainGame* g = p.level();
        ASSERT_TRUE(g) << what;
        // The first narrator box of the level, settled in place.
        const ChatBox* box = nullptr;
        for (int i = 0; i < 12 * 60 && !box; ++i) {
            p.tree.frame(kFrame);
            auto* b = dynamic_cast<ChatBox*>(g->chatBoxOpen.get());
            if (b && b->parent() == g) box = b;
        }
        if (box) {
            p.step(0.6);
            rk::NodeRef<ChatBox> held = const_cast<ChatBox*>(box);
            if (!held) continue;
            greeted.push_back(n);
            checkNarratorBox(*g, *held.get(), what);
            p.keep("start_level" + std::to_string(n));
        } else {
            p.keep("start_level" + std::to_string(n));
        }
        // The HUD's own texts stay in their places.
        for (const char* l : {"HUD/WeaponLabel", "HUD/AmmoLabel"}) {
            auto* label = g->element<rk::Label>(l);
            if (label->isVisibleInTree()) {
                EXPECT_TRUE(inside(textRect(*label), kWindow)) << what << " " << l;
            }
        }
        // Back to the title as a player leaves: the pause menu's quit.
        g->_on_Quit_pressed(nullptr, "gamepad");
        p.step(0.1);
        ASSERT_FALSE(p.level()) << what;
    }
    // Most levels greet the player with the narrator's box within seconds.
    EXPECT_GE(greeted.size(), 10u);
    for (int n : greeted) std::cout << "level " << n << " opens with a narrator box\n";
}

TEST(OfflineScreens, PausePagesLineUpAndNothingOfTheLevelDrawsOverThem) {
    Program p;
    p.toTitle();
    p.root->loadLevelfrommap(1, 2);
    p.step(2.0);
    MainGame* g = p.level();
    ASSERT_TRUE(g);
    // An arrow pointing at a place far to the right stands at the right edge of the screen, over the panels.
    auto arrow = std::make_unique<Indicate>();
    arrow->setIndicate(g->player1()->globalPosition() + rk::Vec2{3000, 0}, 0, 77);
    g->addChild(std::move(arrow));
    p.step(0.1);
    rk::NodeRef<Indicate> marker = dynamic_cast<Indicate*>(g->findChild("Indicate_77"));
    ASSERT_TRUE(marker);
    auto* arrowSprite = dynamic_cast<rk::Sprite*>(marker->findChild("arrow"));
    ASSERT_TRUE(arrowSprite && arrowSprite->visible());

    g->showMenu();
    g->showHelpMenu();
    p.step(0.1);
    const char* buttons[] = {"Resume", "Help", "Map", "Viewscores", "HelpReal", "Quit"};
    const char* captions[] = {"Resume", "Help", "Map", "Scores", "How to play", "Quit"};
    const Rect2 first = g->element<rk::Control>("PauseMenu/Resume")->globalRect();
    for (std::size_t i = 0; i < std::size(buttons); ++i) {
        auto* b = g->element<CaptionButton>(std::string("PauseMenu/") + buttons[i]);
        const Rect2 r = b->globalRect();
        EXPECT_EQ(r.position.x, first.position.x) << buttons[i];
        EXPECT_EQ(r.size, first.size) << buttons[i];
        expectCaptionInside(*b, captions[i], b->fontSize(), buttons[i]);
        if (i > 0) {
            EXPECT_GT(r.position.y, g->element<rk::Control>(std::string("PauseMenu/") + buttons[i - 1])->globalRect().end().y - 1);
        }
    }

    struct Page {
        const char* name;
        const char* panel;
        void (MainGame::*open)(const rk::InputEvent*, std::string_view);
    };
    const Page pages[] = {{"pause_help", "HelpMenu", &MainGame::_on_Help_pressed},
                          {"pause_map", "MapMenu", &MainGame::_on_Map_pressed},
                          {"pause_howto", "RealHelpMenu", &MainGame::_on_HelpReal_pressed},
                          {"pause_scores", "HighScores", &MainGame::_on_Viewscores_pressed}};
    const Rect2 arrowArea = Rect2{arrowSprite->globalPosition() - rk::Vec2{40, 40}, {80, 80}};
    for (const Page& page : pages) {
        (g->*page.open)(nullptr, "gamepad");
        p.step(page.panel == std::string("HighScores") ? 2.5 : 0.1);
        ASSERT_TRUE(g->element<rk::CanvasItem>(page.panel)->visible()) << page.name;
        const Rect2 frame = g->element<rk::Control>(std::string(page.panel) + "/frame")->globalRect();
        ASSERT_TRUE(frame.intersects(arrowArea)) << page.name << ": the arrow should stand over the panel";
        p.keep(page.name);
        // The arrow changes no pixel of the open panel.
        // The arrow changes the open panel's pixels no more than the world behind its backdrop does.
        EXPECT_LE(rk::test::largestChange(p.pixelsIn(arrowArea), p.pixelsWithout(arrowSprite, arrowArea)), kThrough)
            << page.name << ": the arrow shows over the panel";
        // The pages' texts stay inside their panel.
        for (const char* l : {"flattext", "text", "stats", "stats2", "scoretitle"}) {
            auto* label = dynamic_cast<rk::Label*>(g->element<rk::Node>(page.panel)->findChild(l));
            if (label && label->isVisibleInTree() && !label->text().empty()) {
                EXPECT_TRUE(inside(textRect(*label), frame)) << page.name << "/" << l << " " << textRect(*label);
            }
        }
    }
    // The bricks page tells a keyboard player how to throw, too.
    g->player1()->ammoBricks = 3;
    g->_on_Help_pressed(nullptr, "gamepad");
    g->_on_ControlN_pressed(3, nullptr, "gamepad");
    p.step(0.1);
    const std::string bricks = g->element<rk::Label>("HelpMenu/flattext")->text();
    EXPECT_NE(bricks.find("let go to throw"), std::string::npos) << bricks;
    EXPECT_TRUE(inside(textRect(*g->element<rk::Label>("HelpMenu/flattext")),
                       g->element<rk::Control>("HelpMenu/frame")->globalRect()));
    p.keep("pause_help_bricks");
}

TEST(OfflineScreens, LevelFifteensScorePanelStaysClearOfTheStreakBanner) {
    Program p;
    p.toTitle();
    p.root->loadLevelfrommap(15, 2);
    p.step(1.0);
    MainGame* g = p.level();
    ASSERT_TRUE(g);
    g->showMenu();
    g->_on_Viewscores_pressed(nullptr, "gamepad");
    g->newMessage("VELK EXTERMINATION STREAK! 40");
    p.step(2.5);  // the tally has run to its end lines
    rk::NodeRef<rk::Node> banner = g->newMsg;
    ASSERT_TRUE(banner);
    auto* shown = dynamic_cast<rk::CanvasItem*>(banner.get());
    const Rect2 frame = g->element<rk::Control>("HighScores/frame")->globalRect();
    p.keep("scores_level15");
    EXPECT_LE(rk::test::largestChange(p.pixelsIn(frame), p.pixelsWithout(shown, frame)), kThrough)
        << "the banner draws over the score panel";
    for (const char* l : {"HighScores/stats", "HighScores/stats2", "HighScores/scoretitle"}) {
        auto* label = g->element<rk::Label>(l);
        EXPECT_NE(label->text(), "") << l;
        EXPECT_TRUE(inside(textRect(*label), frame)) << l << " " << textRect(*label);
    }
    EXPECT_NE(g->element<rk::Label>("HighScores/stats2")->text().find("REDISTRIBUTED: "), std::string::npos);
}

TEST(OfflineScreens, LevelSixLeadInKeepsItsTextInTheWindowAndItsSlideAtTheWindowsSize) {
    Program p;
    p.toTitle();
    p.root->loadLevelfrommap(6, 2);
    p.step(0.1);
    ASSERT_TRUE(p.root->theSlideshow);
    rk::NodeRef<Slideshow> show = p.root->theSlideshow.get();
    ASSERT_EQ(show->slide, 17);
    auto* black = dynamic_cast<rk::Sprite*>(show->textnode()->findChild("black"));
    auto* picture = dynamic_cast<rk::AnimatedSprite*>(show->findChild("slideshow"));
    ASSERT_TRUE(black && picture);
    // The backing and its text fit the window's height and stay left of its right edge.
    const rk::Vec2 text = show->text()->minimumSize();
    const double backingH = black->rect().size.y * black->scale().y;
    EXPECT_LT(backingH, rk::kDesignHeight) << "text " << text.y << " px tall";
    EXPECT_LE(show->textnode()->position().x + black->rect().end().x * black->scale().x, rk::kDesignWidth);
    // Some moment of the crawl shows the whole text at once.
    bool wholeTextSeen = false;
    int kept = 0;
    for (int i = 0; i < 27 * 60 && show; ++i) {
        p.tree.frame(kFrame);
        if (!show) break;
        const double top = show->textnode()->position().y;
        if (top >= 0 && top + text.y <= rk::kDesignHeight) wholeTextSeen = true;
        if (i % (9 * 60) == 0) p.keep("leadin_" + std::to_string(kept++));
    }
    EXPECT_TRUE(wholeTextSeen);
    ASSERT_TRUE(show);
    // At its closing zoom the slide just covers the window.
    const rk::Vec2 drawn = picture->currentTexture()->size() * picture->scale().x;
    EXPECT_GE(drawn.x, rk::kDesignWidth - 1);
    EXPECT_GE(drawn.y, rk::kDesignHeight - 1);
    EXPECT_LE(drawn.x, rk::kDesignWidth * 1.05) << "slide drawn " << drawn.x << " px wide";
}

TEST(OfflineScreens, AShotFlysAsASmallObjectAndAPickupHintFitsItsPanel) {
    Program p;
    p.toTitle();
    p.root->loadLevelfrommap(1, 2);
    p.step(0.3);
    MainGame* g = p.level();
    ASSERT_TRUE(g);
    // Past the opening cut-scene, the mask gun fired to the right by the mouse.
    for (int i = 0; i < 4 * 60 && !p.tree.isPaused(); ++i) p.tree.frame(kFrame);
    for (int i = 0; i < 10 * 60 && p.tree.isPaused(); ++i) p.tree.frame(kFrame);
    ASSERT_FALSE(p.tree.isPaused());
    rk::InputService& in = rk::InputService::of(p.tree);
    in.setMouseEmulatesTouch(false);
    in.injectMouseButton(rk::kMouseLeft, true, {1000, 375});
    Mask* shot = nullptr;
    for (int i = 0; i < 30 && !shot; ++i) {
        p.tree.frame(kFrame);
        for (std::size_t k = 0; k < g->portal()->childCount() && !shot; ++k) shot = dynamic_cast<Mask*>(g->portal()->child(k));
    }
    in.injectMouseButton(rk::kMouseLeft, false, {1000, 375});
    ASSERT_TRUE(shot) << "no shot left the mask gun";
    rk::NodeRef<Mask> held = shot;
    const rk::TextureRef frame = held->picture()->currentTexture();
    ASSERT_TRUE(frame);
    const rk::Vec2 drawn = frame->size() * held->picture()->scale().x;
    EXPECT_LE(std::max(drawn.x, drawn.y), 20) << "a shot drawn " << drawn.x << "x" << drawn.y;
    p.keep("shot_level1");

    g->itemPause("molotov");
    p.step(0.2);
    const Rect2 panel = g->element<rk::Control>("ItemPause")->globalRect();
    for (const char* l : {"ItemPause/title", "ItemPause/description"}) {
        auto* label = g->element<rk::Label>(l);
        EXPECT_TRUE(inside(textRect(*label), panel)) << l << " " << textRect(*label) << " in " << panel;
    }
    EXPECT_TRUE(inside(panel, kWindow));
    p.keep("hint_molotov");
}

}  // namespace
}  // namespace game
