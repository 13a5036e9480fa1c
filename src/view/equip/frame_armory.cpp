/*
 * Lists a hero's saved sets, draws the chosen one, and lets the player rename it, overwrite it,
 * put it on or unlock a further slot. A refresh loads the slots and then draws the set at
 * `rememberedIndex`, which is also the set the buttons act on. Renaming, saving and unlocking go
 * out as requests, and the frame redraws when the subscribed data changes. A set refers to its
 * pieces and card by key, so they are looked up on each use and may be gone.
 */
#include "view/equip/frame_armory.h"

#include "model/armory/info_armory.h"
#include "model/card/info_card.h"
#include "model/consume/info_consume.h"
#include "model/equip/info_equip.h"
#include "model/hero/info_hero.h"
#include "model/item/info_item.h"
#include "runtime/csv_parser.h"
#include "runtime/game_config.h"
#include "runtime/localization.h"
#include "runtime/manager_info.h"
#include "runtime/sound.h"
#include "ui/alert.h"
#include "ui/pop_buy.h"
#include "ui/pop_manager.h"
#include "ui/pop_notice.h"
#include "ui/pop_notice_input.h"
#include "view/common/drop_slot.h"

#include <algorithm>

using GameConfig::armory_name_len_max;
using GameConfig::armory_name_len_min;

namespace {

using SetRef = Ref<const proto::armoryInfo>;

constexpr int kPositions = 4;
constexpr int kCardPos = 1;
// On a scale up to 255, so an empty slot stands at roughly two fifths.
constexpr double kEmptyOpacity = 100;
constexpr double kRenameIconGap = 30;
constexpr double kScoreIconGap = 20;

/// The set that was looked at last, of whichever hero.
int rememberedIndex = 1;

// A slot without a set and a set without a name read the same.
std::string nameOf(const SetRef& set) {
    return set && !set->name->empty() ? *set->name : getSrcText("未命名");
}

// Null when there is no set as well as when the lookup finds no piece.
EquipRef pieceOf(const SetRef& set, int position) {
    return set ? InfoEquip::getInfo(set->equip[position]) : nullptr;
}

/// Those that still exist, by position.
std::vector<EquipRef> piecesOf(const SetRef& set) {
    std::vector<EquipRef> pieces;
    for (int position = 1; position <= kPositions; ++position) {
        // Gaps are skipped, so an index here is not a position: with pieces at 1 and 3 only, index
        // 1 holds the one from position 3.
        if (const EquipRef piece = pieceOf(set, position)) pieces.push_back(piece);
    }
    return pieces;
}

bool acceptsName(const std::string& name) {
    if (!StringUtil::checkNameLegal(name)) return false;
    // Counts characters and not bytes: three Chinese characters are 3 here, though they take 9
    // bytes in UTF-8.
    const int length = StringUtil::utf8len(name);
    if (length >= armory_name_len_min && length <= armory_name_len_max) return true;
    Alert::open(getSrcText("名字长度超出范围"));
    return false;
}

void offerNextSet() {
    const Row step = InfoConsume::getArmoryAmount();
    const ItemCount cost{step.integer("cost_id"), step.integer64("cost_num")};
    const std::string item = CsvParser::getCsvData("item", cost.base_id).text("name");
    const auto buy = [cost, item] {
        // Checked on confirming and not on opening, so what the player holds at that moment
        // decides.
        if (InfoItem::getNum(cost.base_id) < cost.num)
            return Alert::open(StringUtil::replace(getSrcText("{1}不足"), item));
        InfoConsume::armoryUnlock();
    };
    POP_buy::open(
        StringUtil::replace(getSrcText("是否花费[color={1}][{2}x{3}][/color]开启？"), Style::goldenStr, item, cost.num),
        {{cost.base_id, cost.num}}, {.confirmFunc = buy});
}

/// Sends what the hero does not wear yet, and reports once all of it is on.
void putOn(const SetRef& set, HeroId hero) {
    // Starts at 1 for the method itself, and the call at the end gives that one back. Without it,
    // a reply that came at once would bring the count to 0 and report success before the later
    // pieces were sent. With two pieces to change it rises to 3 and falls to 0 after two replies
    // and the last call; with nothing to change, the last call reports straight away. It is shared
    // because the replies may outlive this method.
    const auto waiting = std::make_shared<int>(1);
    const auto oneDone = [waiting] {
        if (--*waiting > 0) return;
        Sound::playSound("equip_on");
        Alert::open(getSrcText("更换装备成功"));
    };
    for (int position = 1; position <= kPositions; ++position) {
        const EquipRef piece = pieceOf(set, position);
        if (!piece || piece == InfoEquip::getEquipOnHero(hero, position)) continue;
        ++*waiting;
        InfoEquip::equipon(piece->id, hero, oneDone);
    }
    // Reads the set without a null check: `apply` comes here only after finding pieces in it.
    if (const auto card = InfoCard::getCardInfo(set->card); card && card != InfoCard::getCardOnHero(hero, kCardPos)) {
        ++*waiting;
        InfoCard::cardon(card->id, hero, kCardPos, oneDone);
    }
    oneDone();
}

class LIST_armory final : public ListOf<InfoArmory::Slot> {
public:
    explicit LIST_armory(const engine::Rect& box)
        : ListOf(box, {.cell = "cell_armory", .extent = 85, .isBounc = false}) {}

private:
    void onCellInit(UILayout& ui, const Item& slot, int) override {
        ui.show("locker", slot.closed);
        const std::string caption = slot.closed ? "　" + getSrcText("未开启") : nameOf(slot.info);
        // Both looks get the caption now, because selecting only switches which of them is
        // visible.
        ui.component("selected")->addLabel(caption);
        ui.component("unselected")->addLabel(caption);
        onCellSelected(ui, slot, false, true);
    }

    void onCellSelected(UILayout& ui, const Item& slot, bool selected, bool) override {
        // A closed slot stays unlit even if the list reports it as selected.
        const bool isLit = selected && !slot.closed;
        ui.show("selected", isLit);
        ui.show("selected_arrow", isLit);
        ui.show("unselected", !isLit);
    }
};

}

void FRAME_armory::open(const HeroRef& heroInfo) {
    PopManager::open(make<FRAME_armory>(heroInfo), {.animType = PopManager::ANIM_TYPE::FADE});
}

FRAME_armory::FRAME_armory(HeroRef heroInfo) : UI_base("frame_armory", BIG_TYPE::POP), heroInfo_(std::move(heroInfo)) {}

void FRAME_armory::initUI() {
    blockTouches("bg");
    closeButton();
    button("name_change", [this] { rename(); });
    button("bt_save", [this] { save(); });
    button("bt_use", [this] { apply(false); });
    list_ = createListOnFlag<LIST_armory>("flag_list");
    list_->setTapGroup();
    list_->setSelectEnabled(true);
    list_->setSelectableCheck([](const InfoArmory::Slot& slot) { return !slot.closed; });
    list_->addTap([this](const LIST_armory::Event& tap) {
        // A closed slot leads to the purchase and returns before the index changes, so the set on
        // show stays the chosen one.
        if (tap.data.closed) return offerNextSet();
        // Must precede showSet, which finds its set through this index.
        rememberedIndex = tap.index;
        showSet();
    });
}

void FRAME_armory::subscribe() {
    ManagerInfo::onDataChange(this, {InfoConsume::kTopic, InfoArmory::kTopic}, [this] { refresh(); });
}

void FRAME_armory::refresh() {
    // The slots have to be in the list before the index is checked and used, since the set is read
    // back out of the list.
    list_->setItems(InfoArmory::getList(*heroInfo_), true);
    // Another account may have opened more sets than this one.
    if (rememberedIndex > std::ssize(list_->items()) || list_->getData(rememberedIndex).closed) rememberedIndex = 1;
    list_->setSelectedIndex(rememberedIndex);
    showSet();
}

// Null for an open slot that has no set yet, so callers have to check.
SetRef FRAME_armory::selectedSet() const {
    return list_->getData(rememberedIndex).info;
}

void FRAME_armory::showSet() {
    const SetRef set = selectedSet();
    const int ownClass = InfoHero::getJob(*heroInfo_).integer("class");
    // The icon follows the class the set was saved for, and falls back to the hero's own where
    // there is none.
    component("equip_icon_1")->setFrame(set && set->hero_class > 0 ? *set->hero_class : ownClass);

    std::int64_t score = 0;
    for (int position = 1; position <= kPositions; ++position) {
        const EquipRef piece = pieceOf(set, position);
        showSlot(fmt::format("equip_{}", position), {DropType::EQUIP, piece});
        // Only pieces that still exist add to the score, and the card adds nothing.
        if (piece) score += InfoEquip::getScore(*piece);
    }
    const auto card = set ? InfoCard::getCardInfo(set->card) : nullptr;
    showSlot("card_slot", {DropType::CARD, card});
    // Removed first because a set without a card creates no new label, and the former card's name
    // would stay.
    removeLabelOnFlag("flag_card_name");
    if (card) createLabelOnFlag("flag_card_name", CsvParser::getCsvData("card", card->base_id).text("name"));

    const auto name = createLabelOnFlag("flag_name", nameOf(set), {.noLocal = true});
    // Placed from the finished label, so the icon keeps its gap whatever the length of the name:
    // text that begins at x 200 puts it at 170.
    component("name_icon")->setPositionX(name->rect().x - kRenameIconGap);
    component("score_icon")->setPositionX(createLabelOnFlag("flag_score", score)->rect().x - kScoreIconGap);
}

void FRAME_armory::showSlot(const std::string& flagTag, const rewardInfo& entry) {
    const auto slot = widgetOnFlag<DropSlot>(flagTag, "slot_04");
    if (entry.hasInfo()) {
        slot->setDrop(entry);
    } else {
        slot->clearDrop();
    }
    // Opacity and detail are set for filled and empty slots alike, so nothing carries over from
    // the set shown before.
    slot->setOpacity(entry.hasInfo() ? 255 : kEmptyOpacity);
    slot->setDetailEnabled(entry.hasInfo());
}

void FRAME_armory::rename() {
    const SetRef set = selectedSet();
    // The index and the hero are copied when the window opens, so the name goes to the set that
    // was chosen then, even if another is selected meanwhile.
    POP_notice_input::open(
        getSrcText("为这套装备取名"),
        {.hintStr = StringUtil::replace(getSrcText("输入{1}-{2}位字符"), armory_name_len_min, armory_name_len_max),
         .defaultValue = set ? *set->name : "",
         .inputCheck = acceptsName,
         .confirmFunc = [index = rememberedIndex, hero = heroInfo_](const std::string& name) {
             InfoArmory::setName(index, *hero, name);
         }});
}

void FRAME_armory::save() {
    const auto send = [index = rememberedIndex, hero = heroInfo_] { InfoArmory::save(index, *hero); };
    // Asks only if a piece that still exists would be overwritten.
    if (piecesOf(selectedSet()).empty()) return send();
    POP_notice::open(getSrcText("是否覆盖该装备库？"), {.confirmFunc = send});
}

// Puts the chosen set on, asking first if another hero wears part of it. Confirming runs the
// method again with `force`, which skips only that question: the set is read anew and must still
// have pieces and match the class.
void FRAME_armory::apply(bool force) {
    const SetRef set = selectedSet();
    const auto pieces = piecesOf(set);
    // Has to come first: a null set has no pieces and ends here, so the class check below can read
    // it.
    if (pieces.empty()) return Alert::open(getSrcText("装备库为空"));
    if (set->hero_class != InfoHero::getJob(*heroInfo_).integer("class")) return Alert::open(getSrcText("职业不匹配"));

    const auto isOnAnother = [this](const EquipRef& piece) {
        const HeroRef wearer = InfoEquip::getEquipedHero(*piece);
        return wearer && *wearer->id != *heroInfo_->id;
    };
    if (force || std::ranges::none_of(pieces, isOnAnother)) return putOn(set, heroInfo_->id);
    // This callback uses the frame itself, so it goes through safeFunc, unlike those of `rename`
    // and `save`, which carry copies.
    POP_notice::open(getSrcText("有装备正被其他冒险者使用，是否强制更换？"),
                     {.confirmFunc = safeFunc([this] { apply(true); })});
}
