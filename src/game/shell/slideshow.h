// Slideshow: the story told in still pictures between play. Show 1 is the intro before the title, 2 the lead-in to
// level 6, 5 the epilogue after level 6; each slide zooms and drifts its picture while a text scrolls up over a
// dark backing, with music.
#pragma once

#include <string>
#include <vector>

#include "engine/ui/control.h"
#include "game/level/level_objects.h"

namespace rk {
class AnimatedSprite;
class AudioStreamPlayer;
class Label;
class Node2D;
class Sprite;
class Timer;
class Tween;
}  // namespace rk

namespace game {

class SceneLibrary;

class Slideshow : public rk::Control, public SlideshowSetup {
public:
    // Running time of each show left alone.
    static constexpr double kIntroSeconds = 135;
    static constexpr double kLeadInSeconds = 28;
    static constexpr double kEpilogueSeconds = 147;

    Slideshow();

    int level = 0;  // which show; set before the node enters the tree
    int slide = 1;  // the current slide, also the name of its picture's animation
    std::vector<std::string> thetext;  // by slide number - 1
    std::vector<double> timers;        // by slide number - 1; its length marks the last slide
    bool isMobile = true;
    bool isCurrentlyPushing = false;  // a pad button held from before: no skip until every button is up

    void setSlideshow(int show, bool pushing) override {
        level = show;
        isCurrentlyPushing = pushing;
    }

    void ready() override;
    void process(double dt) override;

    // Ends the show (once): the lead-in launches level 6, the others hand back to the creator's mainScreen.
    void loadlevel(int buttonPressed = 0);
    // Sets up the current slide: picture zoom and drift, and the text's scroll.
    void doText();
    void _on_Timer_timeout();

    bool ended() const { return ended_; }
    rk::AnimatedSprite* picture() const { return slideshow_; }
    rk::Label* text() const { return text_; }
    rk::Node2D* textnode() const { return textnode_; }
    rk::AudioStreamPlayer* music() const { return music_; }
    rk::Timer* timer() const { return timer_; }

protected:
    std::string_view nameHint() const override { return "Slideshow"; }

private:
    void fitBacking();
    // The text's font size, stepped down until the text fits the screen from `column`.
    void fitTextSize(double column);
    bool padSkip();

    rk::AnimatedSprite* slideshow_ = nullptr;
    rk::AudioStreamPlayer* music_ = nullptr;
    rk::Timer* timer_ = nullptr;
    rk::Node2D* textnode_ = nullptr;
    rk::Label* text_ = nullptr;
    rk::Sprite* black_ = nullptr;
    rk::Tween* imagetween_ = nullptr;
    rk::Tween* texttween_ = nullptr;
    bool ended_ = false;
};

// Registers "Slideshow" (the level scene's epilogue comes from the library).
void registerSlideshow(SceneLibrary& library);

}  // namespace game
