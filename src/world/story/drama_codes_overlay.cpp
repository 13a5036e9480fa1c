/*
 * Runs the script codes that lay something over the scene or change its sound: dialogs, hints,
 * masks, the HUD and music. A table pairs the name of a code with a handler, which reads its
 * parameters from Args by index. A handler that has to hold the script passes wait() to what it
 * opens: that call freezes the script at once, and the Resume it returns lifts the freeze later,
 * unless a newer wait has taken its place.
 */
#include "base/callback.h"
#include "base/ref.h"
#include "engine/action.h"
#include "engine/director.h"
#include "runtime/global.h"
#include "runtime/ports/hud.h"
#include "runtime/ports/map_scene.h"
#include "runtime/ports/screens.h"
#include "runtime/sound.h"
#include "ui/pop_manager.h"
#include "ui/pop_mask.h"
#include "world/story/drama_code.h"
#include "world/story/drama_manager.h"
#include "world/story/pop_aside.h"
#include "world/story/pop_dialog.h"
#include "world/story/pop_focus.h"
#include "world/story/pop_mapname.h"
#include "world/unit/player.h"

namespace DramaManager {
namespace {

namespace action = engine::action;

constexpr double kHudFadeSeconds = 0.2;
constexpr double kOpaque = 255;

void hint(const Args& args) {
    const std::string& id = args.text(0);
    // During a fast-forward the hint is only reported. Opening it would call wait() and freeze the
    // script in the middle of the skip.
    if (isSkiping()) return ports::reportHint(id);
    ports::openHint(id, wait(), getHintReplace());
}

void mask(const Args& args) {
    POP_mask::open(args.number(1, 0), args.number(0), {.color = args.text(2, "0,0,0")});
}

/// It closes in from a square as large as the fifth parameter, or else from the whole screen.
void spotlight(const Args& args) {
    const engine::Size view = engine::Director::viewSize();
    const MapPoint share = args.mapPoint(1);
    // The point is given as a share of the view, so 0.5 and 0.25 on a view of 960 by 640 become
    // 480 and 160.
    const auto square = [&](double size, double opacity) {
        return POP_focus::Hole{share.x * view.width, share.y * view.height, size, size, opacity};
    };
    // The starting square has opacity 0, and the time is never below 1, even if the script gives
    // none.
    POP_focus::open(square(args.number(2), args.number(3)), square(args.number(4, 2 * view.width), 0), "outQuad",
                    {.time = std::max(1.0, args.number(0, 0))});
}

void lockSteeringUnderOverlay(bool locked) {
    if (Player::current) Player::current->setGoDirectionLocked("hide-adventure-ui", locked);
}

void hideHud(bool fades) {
    const auto hud = ports::adventureUI();
    if (!hud) return;
    ports::stopControl();
    // A fade still running from showHud would otherwise go on changing the opacity.
    hud->stopAllActions();
    if (fades) {
        // Steering stays locked after the HUD is gone; the end of a fading showHud releases it.
        lockSteeringUnderOverlay(true);
        hud->runAction(action::sequence({action::fadeOut(kHudFadeSeconds), action::hide()}));
    } else {
        hud->setOpacity(0);
        hud->setVisible(false);
    }
}

void showHud(bool fades) {
    // Entering the adventure may bring the HUD, so it is fetched again below and may still be
    // null.
    if (!ports::adventureUI()) ports::enterAdventure();
    const auto hud = ports::adventureUI();
    if (!hud || global.hideui) return;
    hud->stopAllActions();
    hud->setVisible(true);
    // A fade starts from transparent, whatever opacity the HUD was left with.
    hud->setOpacity(fades ? 0 : kOpaque);
    if (!fades) return;
    hud->runAction(
        action::sequence({action::fadeIn(kHudFadeSeconds), action::call([] { lockSteeringUnderOverlay(false); })}));
}

// For "exit-btn" and "enter-adventure" a first parameter that is on means hide; the second one of
// "enter-adventure" asks for a fade. "hint" has no kPassOver because it deals with a skip itself.
constexpr Code kDramaCodesOverlayCodes[] = {
    {"dialog", [](const Args& args) { POP_dialog::open(args.text(0), wait()); }, OnSkip::kPassOver},
    {"aside", [](const Args& args) { POP_aside::open(args.text(0), wait()); }, OnSkip::kPassOver},
    {"hint", hint},
    {"screen-mask", mask},
    {"mask-focus", spotlight},
    {"mask-focus-close", [](const Args&) { POP_focus::close(); }},
    {"hide-mapname", [](const Args&) { POP_mapname::close(); }},
    {"pop-closeall", [](const Args&) { PopManager::closeAll(); }},
    {"exit-btn", [](const Args& args) { ports::setExitButtonVisible(!args.isOn(0)); }},
    {"enter-adventure", [](const Args& args) { (args.isOn(0) ? hideHud : showHud)(args.isOn(1)); }},
    {"play-music", [](const Args& args) { Sound::playMusic(args.text(0)); }},
    {"stop-music", [](const Args&) { Sound::stopMusic(); }},
    {"recover-map-music", [](const Args&) { ports::playMapBgm(); }},
    {"play-sound", [](const Args& args) { Sound::playSound(args.text(0)); }, OnSkip::kPassOver},
    {"play-sound-loop", [](const Args& args) { Sound::playSound(args.text(0), {.isLoop = true}); }},
    {"stop-sound-loop", [](const Args& args) { Sound::stopSound(args.text(0)); }},
    {"next-battle-music", [](const Args& args) { Sound::setBattleMusic(args.text(0)); }},
};

}

// The span points into an array of static storage, so it stays valid for as long as the program
// runs.
std::span<const Code> overlayCodes() {
    return kDramaCodesOverlayCodes;
}

}
