/*
 * Finds out whether a party hero could be better equipped and marks it with chips beside the head.
 * A request waits a moment, then runs one check: for a card at camp or home, for gear from the bag
 * elsewhere. Both checks build their chips through one helper and may be run repeatedly, because a
 * chip that already stands is kept or taken away, not doubled. The chips held by the head are
 * therefore the record of what is on show.
 */
#include "model/bag/info_bag.h"
#include "model/card/info_card.h"
#include "model/dungeon/dungeon_where.h"
#include "model/equip/info_equip.h"
#include "model/hero/info_hero.h"
#include "runtime/csv_parser.h"
#include "runtime/misc_config.h"
#include "ui/ui_manager.h"
#include "view/hud/battle_head.h"

#include <algorithm>
#include <cmath>

namespace {

// In seconds, about 0.17, as it is compared with the summed frame times.
constexpr double kCheckDelay = 10.0 / 60;
constexpr int kEquipPositions = 4;
constexpr int kWeaponPosition = 1;
constexpr int kArrows = 3;
constexpr int kChipDepth = 1000;
constexpr int kArrowDepth = 200;
constexpr double kArrowScale = 1.2;
constexpr double kEquipChipWidth = 64;
constexpr double kCardIconOpacity = 200;

Ref<UIComponent> arrowOf(const UILayout& chip, int number) {
    return chip.component("up" + std::to_string(number));
}

/// The first `count` arrows pulse in turn, in the places of the last `count`.
void showArrows(const UILayout& chip, int count) {
    // With a count of 2, arrow 1 takes the height of arrow 2 and arrow 2 that of arrow 3, while
    // arrow 3 is hidden. With 3, each arrow keeps its own height.
    for (int number = 1; number <= kArrows; ++number) {
        const auto arrow = arrowOf(chip, number);
        // Ends the pulse of an earlier call, also on arrows that are now hidden, before a new one
        // starts.
        arrow->stopAllActions();
        arrow->setVisible(number <= count);
        if (number > count) continue;
        arrow->setPos({}, arrowOf(chip, number + kArrows - count)->originalY);
        arrow->setScale(kArrowScale);
        arrow->setDepth(kArrowDepth);
        // The starts are staggered: 0, 0.2 and 0.4 for arrows 1 to 3.
        Style::makeShining(arrow, {.min = 50, .time = 0.2, .interval = 1.3, .start = 0.2 * (number - 1)});
    }
}

// True when the first card place is open at the hero's job level, is still empty, and at least one
// card in the ware list suits the hero. A place with no opening level counts as closed.
bool couldWearFirstCard(const proto::heroInfo& hero) {
    const std::optional<int> opensAt = InfoHero::getCardOpenJobLevel(hero, 1);
    if (!opensAt || *opensAt > CsvParser::getCsvData("hero", hero.base_id).integer("job_level")) return false;
    if (InfoCard::getCardOnHero(hero.id, 1)) return false;
    return std::ranges::any_of(InfoCard::getWareList(), [&](const rewardInfo& entry) {
        return InfoCard::checkCardForHero(hero, *entry.record<proto::cardInfo>());
    });
}

/// By equipment position.
std::map<int, std::int64_t> bestScoresInBag(const proto::heroInfo& hero) {
    // Positions for which the bag holds nothing suitable get no entry. A new entry starts at 0, so
    // a score never falls below that.
    std::map<int, std::int64_t> best;
    for (const auto& [index, slot] : InfoBag::getRaw()) {
        // The slot's type is tested first, so equip_id is looked up for equipment only.
        const EquipRef piece = slot->type == DropType::EQUIP ? InfoEquip::getInfo(slot->equip_id) : nullptr;
        if (!piece || !InfoEquip::checkEquipForHero(hero, *piece)) continue;
        std::int64_t& score = best[CsvParser::getCsvData("equip", piece->base_id).integer("equip_pos")];
        score = std::max(score, InfoEquip::getScore(*piece));
    }
    return best;
}

/// As a share of the worn score; anything is a whole gain over nothing.
double gainOver(const EquipRef& worn, std::int64_t offered) {
    // Worn 200 against 250 offered gives 0.25, and against 150 gives -0.25. With nothing worn, or
    // a worn score of 0, the division is avoided and any positive offer counts as 1.
    const std::int64_t score = worn ? InfoEquip::getScore(*worn) : 0;
    if (score > 0) return static_cast<double>(offered - score) / static_cast<double>(score);
    return offered > 0 ? 1 : 0;
}

}

void BattleHead::requestUpgradeCheck() {
    // The count lives on the heap, so it lasts from frame to frame, and each request starts its
    // own at zero.
    addEnterFrame("upgrades", [this, waited = make<double>()](double seconds) {
        if ((*waited += seconds) < kCheckDelay) return;
        removeEnterFrame("upgrades");
        // Asked when the wait is over, not at the request, because the head may have been given
        // another unit meanwhile. It also stands before the hero record is dereferenced.
        if (!isPartyHero()) return;
        InfoDungeon::isCampHome() ? checkCard(*heroRecord()) : checkEquipment(*heroRecord());
    });
}

Ref<UILayout> BattleHead::addChip(const std::string& layout, const std::string& flagTag,
                                  std::optional<double> designWidth) {
    const auto chip = UIManager::getUI(layout);
    chip->setAnchor({0.5, 0.5});
    chip->setPosition(flag(flagTag).center());
    // Fits the chip to the width of its flag: a flag 32 wide and a design width of 64 give a scale
    // of 0.5. Without a design width, the chip's own background is the measure.
    chip->setScale(flag(flagTag).width / (designWidth ? *designWidth : chip->component("bg")->width));
    addChild(chip, kChipDepth);
    // A chip may stand beside the head, over the map: a tap on it is one on the head, never a walk.
    chip->button("bg", [this](engine::Vec2 point) { onTap_(point); });
    expose(flagTag + "_chip", chip);
    return chip;
}

void BattleHead::checkCard(const proto::heroInfo& hero) {
    const bool wanted = getFlagByTag("flag_card") && couldWearFirstCard(hero);
    // Nothing to do when the chip's presence already matches; otherwise it has to be either
    // removed or built.
    if (wanted == static_cast<bool>(cardChip_)) return;
    // The member is emptied in the same step, so the next check sees that no chip stands.
    if (!wanted) return std::exchange(cardChip_, {})->removeFromParent();
    cardChip_ = addChip("com_battle_head_card", "flag_card", {});
    cardChip_->component("icon")->setOpacity(kCardIconOpacity);
    showArrows(*cardChip_, kArrows);
}

void BattleHead::checkEquipment(const proto::heroInfo& hero) {
    std::map<int, std::int64_t> best = bestScoresInBag(hero);
    const int heroClass = CsvParser::getCsvData("hero", hero.base_id).integer("class");
    for (int position = 1; position <= kEquipPositions; ++position) {
        // Indexing a position that the bag had nothing for yields 0, which is never a gain, so its
        // chip goes away.
        const double gain = gainOver(InfoEquip::getEquipOnHero(hero, position), best[position]);
        gain > 0 ? showEquipChip(position, gain, heroClass) : removeEquipChip(position);
    }
}

void BattleHead::showEquipChip(int position, double gain, int heroClass) {
    const std::string number = std::to_string(position);
    // A reference into the map, so the chip made below is stored by the assignment.
    Ref<UILayout>& chip = equipChips_[position];
    if (!chip) chip = addChip("com_battle_head_equip_" + number, "equip_" + number, kEquipChipWidth);
    if (position == kWeaponPosition) chip->component("icon")->setFrame(heroClass);
    // Were UP_PERCENT 0.1, a gain of 0.05 would show one arrow, 0.15 two, and anything above 0.2
    // three. The cap is applied before the cast, so a huge gain cannot overflow the int.
    showArrows(*chip, static_cast<int>(std::min<double>(kArrows, std::ceil(gain / MiscConfig::UP_PERCENT))));
}

std::vector<engine::Rect> BattleHead::shownBoxes() const {
    std::vector<engine::Rect> boxes{getScreenBox()};
    const auto addShown = [&](const Ref<UILayout>& chip) {
        if (chip && chip->isShown()) boxes.push_back(chip->component("bg")->getScreenBox());
    };
    for (const auto& [position, chip] : equipChips_) addShown(chip);
    addShown(cardChip_);
    return boxes;
}

void BattleHead::removeEquipChip(int position) {
    // For a position without a chip the extracted handle is empty and nothing happens.
    if (const auto chip = equipChips_.extract(position)) chip.mapped()->removeFromParent();
}
