/*
 * Lists festival stages in a pop-up and opens the preparation page of the one whose button is
 * tapped.
 */
#include "view/festival/frame_festival_stage.h"

#include "model/festival/info_festival.h"
#include "ui/pop_manager.h"
#include "view/festival/festival_lists.h"

namespace {

constexpr double kMaskOpacity = 100;

}

void FRAME_festival_stage::open() {
    PopManager::open(make<FRAME_festival_stage>(), {.maskOpacity = kMaskOpacity});
}

FRAME_festival_stage::FRAME_festival_stage(const std::optional<std::string>& layout, Options options)
    : UI_base(layout.value_or("frame_festival_stage"), BIG_TYPE::POP), options_(std::move(options)) {}

void FRAME_festival_stage::initUI() {
    blockTouches("bg");
    closeButton();
    list_ = createListOnFlag<LIST_festival_stage>("flag_list");
    list_->useHolder();
    // The tap brings a point within the list, which is tested against bt_go; a tap elsewhere on a
    // cell does nothing.
    list_->addTap([this](const auto& tap) {
        if (tap.ui->hitTestByComponent("bt_go", list_->toScreen(tap.point), true))
            FestivalStages::openPrepare(tap.data);
    });
    // An empty list in the options stays empty; just an absent one is replaced.
    list_->setItems(options_.stageList.value_or(InfoFestival::getStageList()));
}
