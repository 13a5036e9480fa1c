/*
 * Plays a hand gesture over the screen, for a walk or for a drag between two components, and leads
 * the player through a chain of focused components. Components are named by paths and looked up
 * again and again, since they may not be on the screen yet. Each kind of hand has one weak slot
 * here, while its parent node holds it. Starting a hand takes the earlier one of its kind away
 * first. The chain has a loop of its own, which runs only while the next component is being
 * sought.
 */
#include "engine/action.h"
#include "engine/director.h"
#include "runtime/csv_parser.h"
#include "runtime/looper.h"
#include "runtime/notify.h"
#include "runtime/string_util.h"
#include "ui/layer_config.h"
#include "ui/ui_component.h"
#include "ui/ui_manager.h"
#include "view/guide/guide_base.h"
#include "view/guide/hint_manager.h"
#include "view/hud/map_hud.h"
#include "world/story/guide_manager.h"
#include "world/story/pop_focus.h"
#include "world/story/pop_hint.h"
#include "world/unit/player.h"

using engine::Vec2;
namespace action = engine::action;

namespace GuideManager {
namespace {

constexpr int kDragSearchFrames = 121;
constexpr double kTravelFrames = 30;
constexpr double kPauseFrames = 60;
constexpr double kDragDimming = 50;
constexpr double kMoveDimming = 100;
constexpr double kShowSeconds = 0.2;
constexpr double kHideSeconds = 0.1;
constexpr double kIdleSeconds = 3;
constexpr double kArmInset = 100;
constexpr double kArmY = -200;
constexpr GUIDE_base::Curve kWalkStroke{{500, 300}, {300, 200}};

constexpr int kUiGuideTries = 60;
constexpr double kUiGuideOpacity = 200;

/// A hand that shows a gesture over and over.
class GUIDE_finger final : public GUIDE_base {
public:
    /// Waits for both components, and goes with either. `words`, a row of "hint", stands in the tutorial's bubble
    /// beside the second for as long as the hand shows the drag.
    void startDrag(const std::string& fromPath, const std::string& toPath, std::optional<int> loops,
                   const std::string& words) {
        // `tries` and `isShown` live in the closure from one update to the next. The search goes
        // on after the hand is shown, to notice when a component goes.
        setUpdate([=, this, tries = 0, isShown = false](double) mutable {
            const auto from = UIManager::findComponent(fromPath);
            const auto to = UIManager::findComponent(toPath);
            if (!from || !to) {
                // Until the hand is shown, misses are counted and the 121st gives up; afterwards a
                // single miss takes the hand away.
                if (isShown || ++tries >= kDragSearchFrames) leave();
            } else if (!std::exchange(isShown, true)) {
                // The centres are read once, so the hand does not follow a component that moves
                // later.
                showDrag(from->getScreenBox().center(), to->getScreenBox().center(), loops);
                // Returning here keeps `hasWords_` false, so that `leave` does not close a bubble
                // this hand never opened.
                if (words.empty()) return;
                POP_hint::openOnNode(to, words);
                hasWords_ = true;
            }
        });
    }

    /// Keeps out of sight while the player walks.
    void startMove() {
        show({kWalkStroke, Vec2{kArmInset, kArmY}, kTravelFrames, kPauseFrames}, kMoveDimming);
        // Each move stops the running sequence and starts it anew, so the hand comes back only
        // about three seconds after the last move. Without the stop, an earlier sequence would
        // fade it in during the walk.
        notify::safeRegister(this, Player::kMove, [this] {
            stopAllActions();
            runAction(action::sequence(
                {action::fadeOut(kHideSeconds), action::delay(kIdleSeconds), action::fadeIn(kShowSeconds)}));
        });
    }

    /// Its words go with the hand, unless a lesson's chain has taken the bubble over since.
    void leave() {
        if (std::exchange(hasWords_, false) && !HintManager::opening()) POP_hint::close();
        removeFromParent();
    }

private:
    bool hasWords_ = false;

    // The curve's third point lies halfway across at the height of the start: from (100, 400) to
    // (500, 200) it is (300, 400).
    void showDrag(Vec2 from, Vec2 to, std::optional<int> loops) {
        const Vec2 arm{engine::Director::viewSize().width - kArmInset, kArmY};
        show({{from, to, Vec2{(from.x + to.x) / 2, from.y}}, arm, kTravelFrames, kPauseFrames, loops}, kDragDimming);
    }

    // Opacity cascades from this node through the background, so one fade carries the dimming and
    // the hand together. It is set to 0 before the fade, or the whole would flash at full strength
    // first.
    void show(const Gesture& gesture, double dimming) {
        const auto background = UIManager::getUI("background");
        background->setCascadeOpacity(true);
        background->component("mask")->setOpacity(dimming);
        addChild(background);
        drawFinger(gesture);
        setCascadeOpacity(true);
        setOpacity(0);
        runAction(action::fadeIn(kShowSeconds));
    }
};

Weak<GUIDE_finger> moveFinger;
Weak<GUIDE_finger> dragFinger;
LoopId uiSearch;

// The slot is emptied before the hand leaves, and a hand that has already gone with its parent is
// passed over.
void removeFinger(Weak<GUIDE_finger>& finger) {
    if (const auto shown = std::exchange(finger, {}).lock()) shown->leave();
}

void stopUiSearch() {
    Looper::stopLoop(std::exchange(uiSearch, {}));
}

// An entry is a path, optionally followed by "|" and a hint. With "a|h;b", `a` is focused with
// hint `h`, a tap on it leads to `b` without words, and a tap there ends the chain. If a component
// is still missing at the 60th try, the chain ends there, as no focus is opened whose tap could
// lead on.
void showUiEntry(const std::vector<std::string>& entries, std::size_t index) {
    stopUiSearch();
    if (index == entries.size()) return;
    const auto fields = StringUtil::split(entries[index], "|");
    uiSearch = Looper::startLoop(&uiSearch, [=, tries = 0]() mutable {
        const auto target = UIManager::findComponent(fields.at(0));
        if (target || ++tries >= kUiGuideTries) stopUiSearch();
        if (!target) return;
        POP_focus::openOnNode(target, kUiGuideOpacity, {.onTap = [=] { showUiEntry(entries, index + 1); }});
        if (fields.size() > 1 && !fields[1].empty()) POP_hint::openOnNode(target, fields[1]);
    });
}

void startDrag(const std::string& fromPath, const std::string& toPath, std::optional<int> loop,
               const std::string& words) {
    fingerDragStop();
    const auto finger = make<GUIDE_finger>();
    dragFinger = finger;
    LayerConfig::addToScene(finger, LayerConfig::finger);
    finger->startDrag(fromPath, toPath, loop, words);
}

// An empty row gives an empty row back, so stepping past the end of a chain is harmless.
Row hintAfter(const Row& hint) {
    return hint && hint.isSet("next") ? CsvParser::getCsvData("hint", hint.text("next")) : Row();
}

}

void uiGuide(const std::string& text) {
    showUiEntry(StringUtil::split(text, ";"), 0);
}

// True only while a component is being sought, not while its focus waits for the tap.
bool isUiGuide() {
    return static_cast<bool>(uiSearch);
}

// The old hand goes even when there is no HUD to carry a new one.
void fingerMove() {
    fingerMoveStop();
    if (!MapHud::current) return;
    const auto finger = make<GUIDE_finger>();
    moveFinger = finger;
    MapHud::current->addChild(finger, LayerConfig::finger);
    finger->startMove();
}

void fingerMoveStop() {
    removeFinger(moveFinger);
}

// `first` counts from 1 along the "next" links: with 3 the loop steps twice, and the drag runs
// from the third hint's component to the fourth's. A chain too short for that shows nothing,
// though the earlier hand is already gone.
void fingerDrag(const std::string& hintID, int first, const std::string& words) {
    fingerDragStop();
    Row from = CsvParser::getCsvData("hint", hintID);
    for (int number = 1; number < first; ++number) from = hintAfter(from);
    const Row to = hintAfter(from);
    if (!to) return;
    startDrag(HintManager::fillPointer(from.text("ui_pointer")), HintManager::fillPointer(to.text("ui_pointer")), {},
              words);
}

void fingerDragUI(const std::string& fromPath, const std::string& toPath, std::optional<int> loop) {
    startDrag(fromPath, toPath, loop, {});
}

void fingerDragStop() {
    removeFinger(dragFinger);
}

// Only the references are dropped here: `leave` is not called, so no hand is removed and no bubble
// closed by it.
void clear() {
    clearCastGuides();
    moveFinger = {};
    dragFinger = {};
    uiSearch = {};
}

}
