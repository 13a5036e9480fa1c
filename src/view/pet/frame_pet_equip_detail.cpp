/*
 * Fills a pop-up about one piece of pet equipment from the sheets: icon, score, name, class,
 * attributes and suit bonuses. open() shows a single panel, while openCompare() pairs two and
 * tells the offered one which node holds them both. initUI() settles the buttons and the unique
 * text first, since both concern the area of the attribute list, and creates that list last. The
 * pet serves only to count how many pieces of the suit are worn.
 */
#include "view/pet/frame_pet_equip_detail.h"

#include "model/attr/combat_attr.h"
#include "model/hero/info_hero.h"
#include "model/pet/info_pet.h"
#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "ui/pop_manager.h"
#include "ui/style.h"
#include "ui/ui_manager.h"
#include "view/common/drop_slot.h"
#include "view/equip/list_equip_attr.h"
#include "view/item/detail_body.h"

#include <map>

namespace {

using OPEN_TYPE = FRAME_pet_equip_detail::OPEN_TYPE;

constexpr double kLevelSize = 24;
constexpr const char* kValueColour = "247,212,188";

const std::map<OPEN_TYPE, std::vector<std::string>> kButtons{
    {OPEN_TYPE::NONE, {}},
    {OPEN_TYPE::EQUIPON, {"bt_equipon"}},
    {OPEN_TYPE::EQUIPOFF, {"bt_equipoff"}},
    {OPEN_TYPE::PICK, {"bt_pick"}},
    {OPEN_TYPE::REMOVE, {"bt_remove"}},
    {OPEN_TYPE::DROP, {"bt_drop"}},
    {OPEN_TYPE::COMPARE, {"bt_replace"}},
};

/// "+5", "-3" or "0".
std::string signedValue(double value) {
    // The cast cuts towards zero, so 5.9 reads "+5" and -3.7 reads "-3". A negative number brings
    // its own sign; only the plus has to be added.
    const auto shown = static_cast<std::int64_t>(value);
    return value > 0 ? fmt::format("+{}", shown) : fmt::format("{}", shown);
}

// Appends a header with worn and largest count, then one row for each count that has a bonus. A
// piece whose suit is not in the sheet adds nothing.
void addSuitRows(std::vector<EquipAttrRow>& rows, const Row& piece, const PetRef& pet) {
    const Row suit = CsvParser::findCsvData("suit", piece["suit_id"]);
    if (!suit) return;
    // Without a pet nothing counts as worn, so every bonus below takes the plain colour.
    const int worn = pet ? CombatAttr::gePetSuitNum(*pet, suit.id()) : 0;
    const int most = suit.integer("suit_max");
    rows.push_back({.type = EquipAttrRow::kHeader,
                    .text = suit.text("name") + StringUtil::replace(getSrcText("套装 ({1}/{2})"), worn, most),
                    .style = {.color = Style::fontSuit}});
    // Counts without a bonus are skipped. With bonuses at 2 and 4 and 3 pieces worn, the row for 2
    // is highlighted, the row for 4 is plain, and 1 and 3 have no row.
    for (int count = 1; count <= most; ++count) {
        const Row bonus = CombatAttr::getSuitLevel(suit.id(), count, true);
        if (!bonus) continue;
        rows.push_back(
            {.type = EquipAttrRow::kWrapped,
             .text = fmt::format("{}{}{}{}", getSrcText("套装#count"), count, getSrcText("："), bonus.text("desc")),
             .style = {.color = count <= worn ? Style::fontSuitLevel : Style::font1}});
    }
}

}

void FRAME_pet_equip_detail::open(const PetRef& petInfo, int equipID, OPEN_TYPE openType, Actions actions) {
    PopManager::open(make<FRAME_pet_equip_detail>(petInfo, equipID, openType, std::move(actions)));
}

void FRAME_pet_equip_detail::openCompare(const PetRef& petInfo, int equipID, OPEN_TYPE openType, int compareEquipID,
                                         Actions actions) {
    // Only the offered panel gets the actions. It is kept in a variable because the container
    // exists only once openPair() returns, and has to be stored in it afterwards.
    const auto offered = make<FRAME_pet_equip_detail>(petInfo, equipID, openType, std::move(actions));
    offered->container_ =
        DetailBody::openPair(offered, make<FRAME_pet_equip_detail>(petInfo, compareEquipID, OPEN_TYPE::NONE));
}

FRAME_pet_equip_detail::FRAME_pet_equip_detail(PetRef petInfo, int equipID, OPEN_TYPE openType, Actions actions)
    : UI_base("frame_pet_equip_detail", BIG_TYPE::POP), petInfo_(std::move(petInfo)), equipID_(equipID),
      openType_(openType), actions_(std::move(actions)) {}

void FRAME_pet_equip_detail::initUI() {
    blockTouches("bg");
    // The container is looked up when the callback runs, not here, because openCompare() sets
    // container_ only after openPair() has returned.
    if (DetailBody::showButtons(*this, kButtons, openType_, actions_,
                                [this] { return DetailBody::popUpOf(*this, container_); })) {
        DetailBody::makeRoomForButtons(*this, {"bg2"}, "flag_attr", DetailBody::kButtonBand);
    }
    const Row piece = CsvParser::getCsvData("pet_equip", equipID_);
    // This and the step for the buttons are given "flag_attr", so both must run before
    // showAttributes() creates the list there.
    DetailBody::showUnique(*this, piece.text("unique_desc"), "flag_attr");

    const auto slot = widgetOnFlag<DropSlot>("flag_icon", "slot_01");
    // The 1 in the drop is only there to fill in the count; the slot is told not to insist on
    // showing it.
    slot->setAlwaysShowNumber(false);
    slot->setDrop({DropType::ITEM, ItemCount{equipID_, 1}});
    replaceLabelOnFlag("flag_score", {InfoPet::getEquipScore(equipID_)});
    // The same id is a row in two sheets: the quality, which colours the name, is in "item", the
    // name itself in "pet_equip".
    const int quality = CsvParser::getCsvData("item", equipID_).integer("quality");
    createLabelOnFlag("flag_name", piece.text("name"), {.color = InfoHero::getQualityColor(quality)});
    showClass();
    showAttributes();
}

// Puts level and class side by side as one label group, so that each keeps its own style. The
// space between them is marked as not for localisation.
void FRAME_pet_equip_detail::showClass() {
    const Row piece = CsvParser::getCsvData("pet_equip", equipID_);
    createLabelGroupOnFlag("flag_class",
                           {{StringUtil::replace(getSrcText("{1}级"), piece.integer("level")),
                             {.size = kLevelSize, .color = Style::font2}},
                            {" ", {.noLocal = true}},
                            {InfoPet::getEquipClassDesc(equipID_), {}}},
                           {.align = Style::left});
}

void FRAME_pet_equip_detail::showAttributes() {
    std::vector<EquipAttrRow> rows;
    for (const AttrValue& entry : CombatAttr::getPetEquipAttr(equipID_).list) {
        // The colour markup wraps the number before it goes into the description, so only the
        // number is tinted and the words around it keep their colour.
        const std::string value = fmt::format("[color={}]{}[/color]", kValueColour, signedValue(entry.value));
        rows.push_back({.type = EquipAttrRow::kValue, .text = CombatAttr::getAttrDesc(entry.attr, value)});
    }
    // Suit rows go after the attributes because rows appear in the order in which they are added.
    addSuitRows(rows, CsvParser::getCsvData("pet_equip", equipID_), petInfo_);
    createListOnFlag<LIST_equip_attr>("flag_attr")->setItems(std::move(rows));
}
