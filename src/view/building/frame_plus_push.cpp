/*
 * Fills a pop-up with a building's new plug-in and, if there was one, the plug-in it replaces.
 * open writes the texts and icons before it hands the pop-up to PopManager.
 */
#include "view/building/frame_plus_push.h"

#include "model/building/info_building.h"
#include "runtime/csv_parser.h"
#include "runtime/icon_manager.h"
#include "runtime/string_util.h"
#include "ui/pop_manager.h"

void FRAME_plus_push::open(int tag, int item_id, int pre_item_id) {
    const auto popUp = make<FRAME_plus_push>();
    popUp->createLabelOnFlag("flag_title", InfoBuilding::getBuildingData(tag).current.text("name"));
    popUp->showPlugIn(item_id, "");
    // Without an old plug-in its place says so across its whole width.
    if (pre_item_id != 0) {
        popUp->removeLabelOnFlag("flag_none_pre");
        popUp->showPlugIn(pre_item_id, "_pre");
    }
    PopManager::open(popUp);
}

void FRAME_plus_push::initUI() {
    coverScreen();
    closeButton("confirm_pb");
}

// The suffix picks the half to fill: an empty one writes to "flag_icon" and "flag_desc", "_pre" to
// "flag_icon_pre" and "flag_desc_pre".
void FRAME_plus_push::showPlugIn(int itemID, const std::string& suffix) {
    constexpr double kLineSpacing = -5;
    const std::string desc = StringUtil::expandLineBreaks(CsvParser::getCsvData("item", itemID).text("desc"));
    createIconOnFlag("flag_icon" + suffix, IconManager::getItemIcon(itemID), {.fit = SCALE_TYPE::SMALL});
    createUbbOnFlag("flag_desc" + suffix, desc, {.valign = Style::vcenter, .wrap = true, .yspace = kLineSpacing});
}
