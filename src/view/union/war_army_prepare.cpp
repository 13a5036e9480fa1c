/*
 * Lets a member pick the heroes he lends to the guild war, starting from the choice the server
 * holds. The reply fills currData_ (the saved choice) and fixedData_ (the part of it that is
 * locked); refresh sorts the heroes, fills the list and selects the saved ones. Taps then change
 * only the list's selection, and the buttons shown follow from comparing it with currData_. Saving
 * sends the selected ids and closes the screen on success. Opening and closing also hide and show
 * the parent's panels and slide the map aside and back.
 */
#include "view/union/war_army_prepare.h"

#include "engine/director.h"
#include "model/hero/info_hero.h"
#include "model/union/info_union.h"
#include "model/union/info_union_war.h"
#include "runtime/localization.h"
#include "runtime/string_util.h"
#include "ui/alert.h"
#include "ui/pop_manager.h"
#include "ui/pop_msg.h"
#include "ui/pop_notice.h"
#include "ui/style.h"
#include "ui/ui_component.h"
#include "view/common/drop_slot.h"
#include "view/common/long_press.h"
#include "view/hero/frame_hero.h"
#include "view/union/war_army_ready.h"
#include "world/map/map.h"

#include <algorithm>
#include <ranges>

namespace {

constexpr double kWarArmyPrepareRowHeight = 190;
/// The badge of a deployed hero lies over the slot and its labels.
constexpr int kBadgeAbove = 10;
constexpr double kWarArmyPrepareListMargin = 5;
constexpr double kWarArmyPrepareHintSize = 20;
constexpr const char* kWarArmyPrepareMapOffset = "ui_open";
constexpr double kWarArmyPrepareSlideFrames = 5;
constexpr double kWarArmyPrepareBackFrames = 1;

/// The panel's left edge: the map slides so that the army area stays in view beside it.
void slideMap(UILayout& screen) {
    const Ref<Map> map = Map::current.lock();
    if (!map) return;
    const double width = engine::Director::viewSize().width;
    const double panelX = screen.component("bg")->getScreenBox().x;
    // Half the panel's width centres the map in what the panel leaves free: in a view 1000 wide
    // with the panel's edge at 600, the map moves 200 left, from centre 500 to 300.
    map->setPositionOffsetTween(kWarArmyPrepareMapOffset, -(width - panelX) / 2, 0, kWarArmyPrepareSlideFrames);
}

void slideBack() {
    // Sets the offset of the same name back to 0, so the two functions must go on sharing that
    // name.
    if (const Ref<Map> map = Map::current.lock())
        map->setPositionOffsetTween(kWarArmyPrepareMapOffset, 0, 0, kWarArmyPrepareBackFrames);
}

}

// ---- The list

LIST_gwar_prepare::LIST_gwar_prepare(const engine::Rect& box)
    : ListOf(box, {.cell = "cell_gwar_prepare",
                   .extent = kWarArmyPrepareRowHeight,
                   .cols = 3,
                   .topSpace = kWarArmyPrepareListMargin,
                   .bottomSpace = kWarArmyPrepareListMargin}) {}

void LIST_gwar_prepare::onCellInit(UILayout& ui, const Item& hero, int) {
    ui.widgetOnFlag<DropSlot>("flag_slot", "slot_01")->setDrop({DropType::HERO, hero});
    ui.createLabelOnFlag("flag_name", InfoHero::getName(*hero),
                         {.color = InfoHero::getQualityColor(static_cast<int>(*hero->quality)), .noLocal = true});
    ui.replaceLabelOnFlag("flag_score", {InfoHero::getScore(*hero)});
    const auto badge = ui.component("bg_formation");
    badge->setVisible(locked_.contains(hero->id));
    badge->setDepth(UILayout::kLabelDepth + kBadgeAbove);
    ui.hide("selected");
}

void LIST_gwar_prepare::onCellSelected(UILayout& ui, const Item&, bool selected, bool) {
    const auto mark = ui.component("selected_icon");
    mark->setVisible(true);
    mark->setFrame(selected ? 2 : 1);
    ui.widgetOnFlag<DropSlot>("flag_slot", "slot_01")->setSelected(selected);
}

// Takes the check marks off the cells that exist now, then lets the base class clear the selection
// itself.
void LIST_gwar_prepare::setUnselectedMulti() {
    for (const auto& [row, cell] : getCells()) {
        for (int col = 1; col <= cols; ++col) {
            // List indexes count from 1 and items() from 0. With 3 columns and 7 heroes, row 3
            // starts at index 7; its second column would be 8, past the end, so the loop stops
            // there.
            const int index = (row - 1) * cols + col;
            if (index > std::ssize(items())) break;
            if (const auto ui = getCellUI(index)) onCellSelected(*ui, items()[index - 1], false, false);
        }
    }
    List::setUnselectedMulti();
}

// ---- The screen

void FRAME_gwar_prepare::open(const Ref<FRAME_gwar_ready>& parent) {
    const Weak<FRAME_gwar_ready> weak = parent;
    InfoUnion::getPrepareHero([weak](const proto::union_war_get_prepare_hero::Reply& reply) {
        const auto owner = weak.lock();
        // The parent may have closed while the request was under way; the reply is then dropped.
        if (!owner || !owner->isOpen()) return;
        const auto screen = make<FRAME_gwar_prepare>(*reply.heros, owner);
        screen->onOpen();
        PopManager::open(screen,
                         {.onClose = [screen] { screen->onClose(); }, .animType = PopManager::ANIM_TYPE::RIGHT});
    });
}

FRAME_gwar_prepare::FRAME_gwar_prepare(const std::vector<proto::unionWarPrepareHero>& heros,
                                       const Ref<FRAME_gwar_ready>& parent)
    : UI_base("frame_gwar_prepare", BIG_TYPE::POP), parent_(parent) {
    for (const proto::unionWarPrepareHero& entry : heros) {
        currData_[entry.hero_id] = entry.flag;
        // Flag 1 locks the hero. Locked ids are in currData_ as well, so they count as part of the
        // saved choice.
        if (entry.flag == 1) fixedData_.insert(entry.hero_id);
    }
}

void FRAME_gwar_prepare::initUI() {
    blockTouches("bg");
    const auto mask = component("mask");
    mask->setOpacity(0);
    mask->toTouchable();
    list_ = createListOnFlag<LIST_gwar_prepare>("flag_list");
    list_->setTapGroup();
    list_->setMultiSelectEnabled(true, true);
    list_->useHolder("holder");
    list_->setEmptyText(getSrcText("没有可选的冒险者"));
    list_->addTap([this](const auto& tap) { tapHero(tap.index); });
    onLongPress(list_, [this](int index) { FRAME_hero::openDetail(list_->getData(index)); });
    button("bt_confirm", [this] {
        // With nothing changed there is nothing to send, so the screen just closes.
        if (!selectionDiffers()) return closeSelf();
        save(selectedIDs(), "保存成功");
    });
    button("bt_reset", [this] {
        selectSaved();
        refreshButtons();
    });
    button("bt_close", [this] { closeSelf(); });
    button("bt_refresh", [this] {
        // Refreshing sends the saved choice again, so it must not run while the selection holds
        // unsaved changes.
        if (selectionDiffers()) return;
        POP_notice::open(getSrcText("将已上场冒险者刷新至当前战力，是否继续？"),
                         {.confirmFunc = safeFunc([this] { save(selectedIDs(), "刷新成功#power"); })});
    });
    button("hint", [] {
        POP_msg::open(Localization::getLoneText("FRAME_gwar_prepare"),
                      {.size = kWarArmyPrepareHintSize, .align = Style::left});
    });
    show("hint", !Localization::getLoneText("FRAME_gwar_prepare").empty());
}

void FRAME_gwar_prepare::refresh() {
    std::vector<HeroRef> heroes = InfoHero::getAll();
    // Locked heroes come first (2), then the other lent ones (1), then the rest (0).
    const auto group = [this](const HeroRef& hero) {
        if (fixedData_.contains(hero->id)) return 2;
        return currData_.contains(hero->id) ? 1 : 0;
    };
    InfoHero::buffScoreStart();
    // Within a group the higher score wins, then heroes with a nonzero pos in the order of pos,
    // then level, quality and the lower id. The id settles the last ties, so the order does not
    // depend on how getAll lists the heroes.
    std::ranges::stable_sort(heroes, [&](const HeroRef& a, const HeroRef& b) {
        if (group(a) != group(b)) return group(a) > group(b);
        const std::int64_t scoreA = InfoHero::getScore(*a);
        const std::int64_t scoreB = InfoHero::getScore(*b);
        if (scoreA != scoreB) return scoreA > scoreB;
        const bool partyA = a->pos != 0;
        const bool partyB = b->pos != 0;
        if (partyA != partyB) return partyA;
        if (partyA) return *a->pos < *b->pos;
        if (a->level != b->level) return *a->level > *b->level;
        if (a->quality != b->quality) return *a->quality > *b->quality;
        return *a->id < *b->id;
    });
    InfoHero::buffScoreOver();
    // The lock set goes in before the items, because onCellInit reads it for the badge. The
    // selection comes last, as it works with indexes into the new order.
    list_->setLocked(fixedData_);
    list_->setItems(heroes);
    selectSaved();
    refreshButtons();
}

void FRAME_gwar_prepare::selectSaved() {
    list_->setUnselectedMulti();
    std::vector<int> chosen;
    for (int index = 1; index <= std::ssize(list_->items()); ++index) {
        if (currData_.contains(list_->getData(index)->id)) chosen.push_back(index);
    }
    list_->setSelectedMulti(chosen);
}

std::vector<HeroId> FRAME_gwar_prepare::selectedIDs() const {
    std::vector<HeroId> ids;
    for (const int index : list_->getSelectedMulti()) ids.push_back(list_->getData(index)->id);
    // The selection follows list order while the keys of currData_ ascend; without the sort, the
    // same heroes picked in another order would count as a change.
    std::ranges::sort(ids);
    return ids;
}

bool FRAME_gwar_prepare::selectionDiffers() const {
    std::vector<HeroId> saved;
    for (const auto& [id, flag] : currData_) saved.push_back(id);
    return selectedIDs() != saved;
}

void FRAME_gwar_prepare::refreshButtons() {
    const bool differs = selectionDiffers();
    show("bt_confirm", differs);
    show("bt_reset", differs);
    show("bt_close", !differs);
    show("bt_refresh", !differs);
}

void FRAME_gwar_prepare::tapHero(int index) {
    const HeroRef hero = list_->getData(index);
    if (fixedData_.contains(hero->id)) return Alert::open(getSrcText("出阵中无法更换"));
    // Deselecting comes before the limit check, so a member who has reached the limit can still
    // swap one hero for another.
    if (list_->isSelectedMulti(index)) {
        list_->setSelectedIndex(index, false);
        return refreshButtons();
    }
    const std::int64_t most = InfoUnion::getConfig("union_war_prepare_max").integer();
    if (std::ssize(list_->getSelectedMulti()) >= most) {
        return Alert::open(StringUtil::replace(getSrcText("每个成员最多提供{1}名"), most));
    }
    list_->setSelectedIndex(index, true);
    refreshButtons();
}

void FRAME_gwar_prepare::save(const std::vector<HeroId>& ids, const char* toast) {
    // The callback holds the screen until the reply arrives. It keeps toast as a bare pointer, so
    // callers must pass text that lives that long, such as a string literal.
    InfoUnion::setPrepareHero(ids, [self = refOf(this), toast] {
        Alert::open(getSrcText(toast));
        self->closeSelf();
    });
}

void FRAME_gwar_prepare::onOpen() {
    if (const auto parent = parent_.lock()) parent->onControlOpen();
    slideMap(*this);
}

void FRAME_gwar_prepare::onClose() {
    if (const auto parent = parent_.lock()) parent->onControlClose();
    slideBack();
}
