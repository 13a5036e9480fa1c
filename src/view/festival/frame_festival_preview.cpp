/*
 * Opens a pop-up with a festival's name and description, both read from the festival table when
 * the pop-up is built.
 */
#include "view/festival/frame_festival_preview.h"

#include "model/festival/info_festival.h"
#include "runtime/csv_parser.h"
#include "runtime/string_util.h"
#include "ui/pop_manager.h"
#include "ui/text_area.h"

namespace {

constexpr double kTextSpace = 3;

}

void FRAME_festival_preview::open(int festivalID) {
    PopManager::open(make<FRAME_festival_preview>(festivalID));
}

void FRAME_festival_preview::initUI() {
    blockTouches("bg");
    closeButton();
    // An id without a row leaves the title and the text empty; the row is tested before a column
    // is read.
    const Row festival = CsvParser::findCsvData(InfoFestival::kSheet, festivalID_);
    createLabelOnFlag("flag_title", festival ? festival.text("name") : std::string());
    const auto content = createTextAreaOnFlag("flag_content");
    content->setUbbEnabled(true);
    content->setSpace(kTextSpace, kTextSpace);
    content->setText(StringUtil::expandLineBreaks(festival ? festival.text("preview_desc") : std::string()));
}
