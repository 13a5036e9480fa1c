/*
 * Shows a planted crop with its old and new rates in a centred pop-up. open() hands the values to
 * the constructor, which stores them until initUI() draws them, and passes the caller's `onClose`
 * on to the pop-up manager.
 */
#include "view/farm/pop_farm_seed.h"

#include "runtime/icon_manager.h"
#include "ui/pop_manager.h"
#include "ui/style.h"

namespace {

constexpr double kRateSize = 30;

}

void POP_farm_seed::open(const Row& seedRow, int oldRate, int newRate, Callback<void()> onClose) {
    const auto popUp = make<POP_farm_seed>(seedRow, oldRate, newRate);
    // The pop-up's own mask lets taps through once it has opened, so that a tap beside the panel closes it.
    PopManager::open(popUp, {.onOpen = [popUp] { popUp->hide("mask"); },
                             .onClose = std::move(onClose),
                             .animType = PopManager::ANIM_TYPE::CENTER});
}

POP_farm_seed::POP_farm_seed(Row seedRow, int oldRate, int newRate)
    : UI_base("pop_farm_seed", BIG_TYPE::CENTER), seed_(std::move(seedRow)), oldRate_(oldRate), newRate_(newRate) {}

void POP_farm_seed::initUI() {
    coverScreen("mask");
    blockTouches("bg");
    createIconOnFlag("flag_pic", IconManager::getMiscFarm(seed_.text("seed_pic")), {.fit = SCALE_TYPE::SMALL});
    createLabelOnFlag("flag_name", seed_.text("name"));
    // Both rates share this style and are written as they come, so a first planting shows a plain
    // 0 as its old rate.
    const LabelStyle rate{.size = kRateSize, .color = Style::golden};
    createLabelOnFlag("flag_old", oldRate_, rate);
    createLabelOnFlag("flag_new", newRate_, rate);
}
