/*
 * Draws bag entries as slots and rates how far each piece would improve on what a hero or pet
 * wears. Setting the items stores the wearer and empties the score cache before the base list gets
 * the entries; each cell then asks for its gain as a share, which becomes a number of blinking
 * arrows. Lifting a cell hides its marks, and putting it back works them out again.
 */
#include "view/bag/list_bag.h"

#include "model/equip/info_equip.h"
#include "model/pet/info_pet.h"
#include "runtime/csv_parser.h"
#include "runtime/game_config.h"
#include "runtime/localization.h"
#include "runtime/misc_config.h"
#include "ui/ui_component.h"
#include "view/common/drop_slot.h"
#include "view/guide/hint_manager.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kCellExtent = 100;
constexpr double kSpacing = 5;
constexpr int kArrows = 3;
constexpr double kArrowBlink = 0.2;

Ref<DropSlot> slotOf(UILayout& ui) {
    return ui.widgetOnFlag<DropSlot>("flag_slot");
}

/// Shows the mark over the slot and makes it blink, or hides it and stops that.
void showMark(UILayout& ui, const std::string& tag, bool isShown, const Style::Shining& blink) {
    const auto mark = ui.component(tag);
    // Ends the blink of an earlier call, since the same cell is marked again whenever it is
    // redrawn, picked or put back.
    mark->stopAllActions();
    mark->setVisible(isShown);
    if (!isShown) return;
    mark->setDepth(slotOf(ui)->getDepth() + 1);
    Style::makeShining(mark, blink);
}

bool isNew(const rewardInfo& entry) {
    // A piece that has its info but still record id 0 counts as new; other kinds of entry never
    // do.
    return (entry.type == DropType::EQUIP || entry.type == DropType::SIGIL) && entry.hasInfo() && entry.recordId() == 0;
}

void showNew(UILayout& ui, bool isShown) {
    ui.component("new")->setFrame(Localization::isSourceLang() ? 1 : 2);
    showMark(ui, "new", isShown, {.min = 128, .time = 0.5});
}

/// The arrows that are shown take the upper places.
void showArrows(UILayout& ui, double gain) {
    const auto arrow = [](int number) { return fmt::format("up{}", number); };
    // Rounding up gives even the smallest gain one arrow. If UP_PERCENT were 0.1, a gain of 0.05
    // would show one, 0.12 two, and 0.5 would be held at three; a loss shows none.
    const int shown = toInteger(std::clamp<double>(std::ceil(gain / MiscConfig::UP_PERCENT), 0, kArrows));
    for (int number = 1; number <= kArrows; ++number) {
        if (number <= shown)
            ui.component(arrow(number))->setPositionY(ui.component(arrow(number + kArrows - shown))->originalY);
        showMark(ui, arrow(number), number <= shown,
                 {.min = 50, .time = kArrowBlink, .interval = 1.3, .start = kArrowBlink * (number - 1)});
    }
}

}

LIST_bag::LIST_bag(const engine::Rect& box, int columns, ListDirection axis)
    : ListOf(box, {.cell = "cell_bag",
                   .extent = kCellExtent,
                   .cols = columns,
                   .direction = axis,
                   .topSpace = kSpacing,
                   .bottomSpace = kSpacing}) {}

void LIST_bag::setItems(std::vector<rewardInfo> entries, bool keepOffset, Wearer compareHero) {
    compareHero_ = std::move(compareHero);
    // The cached scores depend on the wearer and on compareBase, so a change of either shows only
    // after the items are set again.
    compareEquipScore_.clear();
    ListOf::setItems(std::move(entries), keepOffset);
}

double LIST_bag::gainOver(std::optional<double> worn, double score) {
    if (!worn) return 1;
    // Kept apart to avoid dividing by zero. Otherwise a worn score of 200 against 250 gives 0.25,
    // and against 180 gives -0.1; an empty position counts as a gain of 1.
    if (*worn == 0) return score > 0 ? 1 : 0;
    return (score - *worn) / *worn;
}

void LIST_bag::onCellInit(UILayout& ui, const rewardInfo& entry, int) {
    const auto slot = slotOf(ui);
    slot->setAlwaysShowNumber(alwaysShowNumber_ && entry.type == DropType::ITEM);
    showNew(ui, isNew(entry));
    showArrows(ui, gainOf(entry));
    slot->setDrop(entry);
    slot->setVisible(entry.type != DropType::NONE);
    ui.show("locker", entry.locked);
    // Starts the cell unselected, so that the look of an earlier entry does not linger.
    onCellSelected(ui, entry, false, true);
}

void LIST_bag::onCellSelected(UILayout& ui, const rewardInfo&, bool selected, bool) {
    slotOf(ui)->setSelected(selected);
    ui.show("selected", selected);
}

bool LIST_bag::checkPickable(UILayout& ui, const rewardInfo& entry, engine::Vec2) {
    // While a lesson shows, only the piece in its spotlight may be lifted: the one that it asks to be dragged.
    return (!HintManager::opening() || HintManager::spotlights(ui)) && entry.type != DropType::NONE;
}

Ref<engine::Node> LIST_bag::getPickNode(UILayout& ui) {
    return slotOf(ui);
}

void LIST_bag::onCellPicked(UILayout& ui, const rewardInfo& entry, bool picked) {
    // Only the slot is lifted, so the marks would otherwise stay hanging over the empty place.
    showNew(ui, !picked && isNew(entry));
    showArrows(ui, picked ? 0 : gainOf(entry));
}

double LIST_bag::gainOf(const rewardInfo& entry) {
    const auto* hero = std::get_if<HeroRef>(&compareHero_);
    if (hero && *hero && entry.equip()) return equipGain(**hero, *entry.equip());
    const auto* pet = std::get_if<Ref<const proto::petInfo>>(&compareHero_);
    if (pet && *pet && entry.type == DropType::ITEM) return petEquipGain(**pet, entry.baseId());
    return 0;
}

double LIST_bag::equipGain(const proto::heroInfo& hero, const proto::equipInfo& piece) {
    if (!InfoEquip::checkEquipForHero(hero, piece)) return 0;
    // The insertion succeeds only the first time a position is met, so the worn piece is looked up
    // and scored once. If nothing is worn there, the empty optional stays and records that.
    const auto [worn, isUnknown] = compareEquipScore_.try_emplace(InfoEquip::getRow(piece).integer("equip_pos"));
    if (const EquipRef onHero = isUnknown ? InfoEquip::getEquipOnHero(hero, worn->first) : nullptr)
        worn->second = InfoEquip::getScore(*onHero, compareBase);
    return gainOver(worn->second, InfoEquip::getScore(piece, compareBase));
}

double LIST_bag::petEquipGain(const proto::petInfo& pet, int itemID) {
    const Row item = CsvParser::getCsvData("item", itemID);
    if (!item || item.integer("type") != GameConfig::pet_equip_type) return 0;
    const auto [worn, isUnknown] =
        compareEquipScore_.try_emplace(CsvParser::getCsvData("pet_equip", itemID).integer("class"));
    // Same caching as for heroes, keyed by class. The two kinds of key cannot mix, because one
    // wearer is set at a time and the cache is emptied with it.
    if (const auto onPet = isUnknown ? InfoPet::getEquipOnPet(pet, worn->first) : std::nullopt)
        worn->second = InfoPet::getEquipScore(*onPet);
    return gainOver(worn->second, InfoPet::getEquipScore(itemID));
}
