/*
 * Shows the given heroes in a three-column list and reports the one tapped. The list and the
 * callback are moved in at opening and held by the pop-up until it closes.
 */
#include "view/hero/frame_hero_select.h"

#include "runtime/localization.h"
#include "ui/pop_manager.h"
#include "view/hero/list_hero_reborn.h"

namespace {

constexpr int kColumns = 3;

}

void FRAME_hero_select::open(std::vector<HeroRef> heroList, OnSelect onSelect) {
    PopManager::open(make<FRAME_hero_select>(std::move(heroList), std::move(onSelect)),
                     {.animType = PopManager::ANIM_TYPE::RIGHT});
}

FRAME_hero_select::FRAME_hero_select(std::vector<HeroRef> heroList, OnSelect onSelect)
    : UI_base("frame_hero_select", BIG_TYPE::POP), heroList_(std::move(heroList)), onSelect_(std::move(onSelect)) {}

void FRAME_hero_select::initUI() {
    blockTouches("bg");
    coverScreen();
    const auto list = createListOnFlag<LIST_hero_reborn>("flag_list", kColumns);
    list->setTapGroup();
    list->useHolder();
    list->setEmptyText(getSrcText("没有可选的冒险者"));
    list->addTap([this](const auto& tap) {
        // The callback goes first, while the pop-up that owns it and the tapped row is still open.
        onSelect_(tap.data);
        closeSelf();
    });
    list->setItems(heroList_);
}
