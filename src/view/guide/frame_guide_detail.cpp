/*
 * Fills a pop-up's list with the entries of InfoGuide::getList(), after setting up touch blocking,
 * the close button and the holders between which five units are left.
 */
#include "view/guide/frame_guide_detail.h"

#include "model/guide/info_guide.h"
#include "ui/pop_manager.h"
#include "view/guide/guide_lists.h"

namespace {

constexpr double kHolderSpace = 5;

}

void FRAME_guide_detail::open() {
    PopManager::open(make<FRAME_guide_detail>());
}

void FRAME_guide_detail::initUI() {
    blockTouches("bg");
    closeButton();
    const auto list = createListOnFlag<LIST_guide_detail>("flag_list");
    list->setTapGroup();
    list->setHolders({component("holder")}, false, kHolderSpace);
    list->setItems(InfoGuide::getList());
}
