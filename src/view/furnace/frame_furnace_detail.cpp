/*
 * Fills the pop-up's lines once from the furnace's current figures, with the values in gold.
 */
#include "view/furnace/frame_furnace_detail.h"

#include "model/furnace/info_furnace.h"
#include "runtime/time.h"
#include "ui/pop_manager.h"

void FRAME_furnace_detail::open() {
    PopManager::open(make<FRAME_furnace_detail>());
}

void FRAME_furnace_detail::initUI() {
    constexpr double kSecondsPerHour = 3600;
    blockTouches("bg");
    closeButton();

    const InfoFurnace::Speed speed = InfoFurnace::getSpeed();
    const std::int64_t cap = InfoFurnace::getCash().max;
    // A cap of 6000 at 1200 an hour takes 5 hours, or 18000 seconds. Without a rate the time is
    // shown as 0 instead of dividing by zero.
    const double fillTime = speed.perHour > 0 ? static_cast<double>(cap) / speed.perHour * kSecondsPerHour : 0;
    const auto lit = [](const auto& value) { return GroupPiece(value, {.color = Style::golden}); };
    replaceLabelGroupOnFlag("flag_desc_1", {lit(InfoFurnace::getMineNum()), lit(speed.base)});
    replaceLabelGroupOnFlag("flag_desc_2", {lit(speed.flat)});
    replaceLabelGroupOnFlag("flag_desc_3", {lit(InfoFurnace::getPlugInPercent() / 100)});
    replaceLabelGroupOnFlag("flag_desc_4", {lit(std::floor(InfoFurnace::getSeasonPercent()))});
    replaceLabelGroupOnFlag("flag_desc_5", {lit(speed.perHour)});
    replaceLabelGroupOnFlag("flag_desc_6", {lit(cap)});
    // Rounded up, so that the time shown is not shorter than the real one.
    replaceLabelGroupOnFlag("flag_desc_7", {lit(Time::showSec(std::ceil(fillTime)))});
}
