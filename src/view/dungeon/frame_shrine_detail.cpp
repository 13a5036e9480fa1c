/*
 * Shows the icon, name and description of one shrine, read from the "buff" row that its id names.
 * The remove button appears for one buff_type; for the others its room goes to the text. The panel
 * closes itself once removeShrine calls back.
 */
#include "view/dungeon/frame_shrine_detail.h"

#include "model/dungeon/dungeon_party.h"
#include "runtime/csv_parser.h"
#include "runtime/sheet_util.h"
#include "runtime/string_util.h"
#include "ui/pop_manager.h"
#include "ui/text_area.h"
#include "view/common/drop_slot.h"

namespace {

constexpr int kRemovableBuff = 1;
constexpr double kButtonRoom = 87;
constexpr double kTextSpace = 10;

/// With the numbers that the seed draws from the columns that its tags name.
std::string describe(const Row& buff, double seed) {
    // The record's seed starts the generator, so the same shrine shows the same numbers each time
    // it is opened. Every draw uses the one generator, so the order of the tags matters too.
    Random random(seed);
    const auto draw = [&](const std::string&, bool, const std::string& tag) -> std::optional<std::string> {
        const auto number = SheetUtil::getNumber(buff[tag], random);
        return number ? std::optional(numberText(*number)) : std::nullopt;
    };
    return StringUtil::replaceTag(buff.text("desc"), draw, {});
}

}

void FRAME_shrine_detail::open(const proto::shrineInfo& record) {
    PopManager::open(make<FRAME_shrine_detail>(record));
}

FRAME_shrine_detail::FRAME_shrine_detail(proto::shrineInfo record)
    : UI_base("frame_shrine_detail", BIG_TYPE::POP), record_(std::move(record)) {}

void FRAME_shrine_detail::initUI() {
    const Row buff = CsvParser::getCsvData("buff", record_.id);
    blockTouches("bg");
    if (buff.integer("buff_type") == kRemovableBuff) {
        button("bt_remove", [this] { InfoDungeon::removeShrine(record_, safeFunc([this] { closeSelf(); })); });
    } else {
        giveButtonRoomToText();
    }
    widgetOnFlag<DropSlot>("flag_icon")->setDrop({DropType::BUFF, RowId{buff.id()}});
    createLabelOnFlag("flag_name", buff.text("name"));
    const auto description = createTextAreaOnFlag("flag_desc");
    description->setSpace(kTextSpace, kTextSpace);
    description->setText(describe(buff, record_.seed));
}

void FRAME_shrine_detail::giveButtonRoomToText() {
    show("bt_remove", false);
    const auto text = getFlagByTag("flag_desc");
    text->height += kButtonRoom;
    // Moving down by as much as the height grows keeps the top edge in place: y 100 and height 200
    // become 13 and 287, and both add up to 300.
    text->y -= kButtonRoom;
    const auto background = component("bg2");
    background->setSize({}, background->height + kButtonRoom);
    background->setPos({}, background->y - kButtonRoom);
}
