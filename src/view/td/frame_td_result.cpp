/*
 * Builds the two result pop-ups of a stage and the question about taking a hero back, where a
 * button runs a callback stored at construction. Both results share one `initUI` and differ in
 * their layout and in how they treat the back key.
 */
#include "view/td/frame_td_result.h"

#include "ui/pop_manager.h"

namespace {

constexpr double kTakeBackMask = 100;

}

FRAME_td_result::FRAME_td_result(const std::string& layout, Callback<void()> onExit)
    : UI_base(layout, BIG_TYPE::POP), onExit_(std::move(onExit)) {}

void FRAME_td_result::initUI() {
    blockTouches("bg");
    coverScreen("mask");
    // The completion leaves the stage, which takes the pop-up with it.
    button("bt_exit", [this] { onExit_(); })->setTapGroup("button_click");
}

void FRAME_td_win::open(Callback<void()> onExit) {
    const auto popUp = make<FRAME_td_win>(std::move(onExit));
    // Set before opening, so that the win cannot be left by key with `onExit_` never run.
    popUp->noCloseByKey = true;
    PopManager::open(popUp);
}

void FRAME_td_lose::open(Callback<void()> onExit) {
    PopManager::open(make<FRAME_td_lose>(std::move(onExit)));
}

void FRAME_td_remove_deploy::open(Callback<void()> onConfirm, Callback<void()> onClose) {
    PopManager::open(
        make<FRAME_td_remove_deploy>(std::move(onConfirm)),
        {.onClose = std::move(onClose), .animType = PopManager::ANIM_TYPE::FADE, .maskOpacity = kTakeBackMask});
}

FRAME_td_remove_deploy::FRAME_td_remove_deploy(Callback<void()> onConfirm)
    : UI_base("frame_td_remove_deploy", BIG_TYPE::POP), onConfirm_(std::move(onConfirm)) {}

void FRAME_td_remove_deploy::initUI() {
    button("bt_confirm", [this] {
        onConfirm_();
        // Closing comes last, since the callback is a member of this pop-up.
        closeSelf();
    })->setTapGroup("button_click");
}
