/*
 * Lets the player fill a stage's hero slots in a pop-up, and supplies the row of cards that turn
 * into skill slots once their hero is on the map. The prepared hero ids live in InfoTD, and both
 * lists of the pop-up are rebuilt from there. A drag or the automatic fill writes to InfoTD first
 * and then calls refreshHero, so the pool and the slots stay in step. Starting checks the stage's
 * minimum, updates InfoTD, runs the caller's callback and closes the pop-up.
 */
#include "view/td/frame_td_prepare.h"

#include "model/hero/info_hero.h"
#include "model/td/info_td.h"
#include "runtime/csv_parser.h"
#include "runtime/icon_manager.h"
#include "runtime/localization.h"
#include "ui/alert.h"
#include "ui/pop_manager.h"
#include "view/common/drop_slot.h"
#include "view/hero/frame_hero.h"
#include "view/hero/hero_display.h"
#include "view/hud/dungeon_slot.h"
#include "world/unit/hero.h"

#include <algorithm>

namespace {

constexpr double kPoolColumn = 130;
/// A card of the pool is as wide as its column but for the gap between the two cards of a column, so that the columns
/// stand as far apart as the rows.
constexpr double kPoolCardGap = 20;
constexpr double kPoolEdge = 5;
constexpr int kPoolRows = 2;
constexpr double kReadyCell = 116;
constexpr double kPoolStarGap = 13;
constexpr double kReadyStarGap = 15;
constexpr double kSkillOpacity = 200;
constexpr double kBorderShown = 255;
constexpr double kHeroCard = 100;
/// How much higher a card stands once its hero is on the map; y runs down in a layout.
constexpr double kRaised = 20;

// The table counts levels from 0, so a job_level of 2 shows 3 stars.
int starsOf(const proto::heroInfo& hero) {
    return static_cast<int>(CsvParser::getCsvData("hero", hero.base_id).integer("job_level")) + 1;
}

// A null hero gives no stars, which is also how an emptied cell is cleared.
void showStars(UILayout& ui, const proto::heroInfo* hero, double gap) {
    UIUtil::createStar(ui, "star", hero ? starsOf(*hero) : 0, {.dx = gap, .align = Style::center});
}

void showLevel(UILayout& ui, const proto::heroInfo& hero) {
    ui.replaceLabelOnFlag("flag_level", {InfoHero::getExp(hero).shownLevel});
}

/// Widens the card to either side of its middle.
void widenCard(UIComponent& card) {
    const double width = kPoolColumn - kPoolCardGap;
    // Works from the original place and width, so a repeated call does not move the card further.
    // A card 100 wide at x 10 becomes 110 wide at x 5.
    card.setPos(card.originalX - (width - card.originalWidth) / 2, {});
    card.setSize(width, {});
}

std::string skillIconOf(const proto::heroInfo& hero) {
    return IconManager::getSkillIcon(CsvParser::getCsvData("hero", hero.base_id).integer("skill_id"));
}

}

/// The player's heroes, two to a column.
class LIST_td_prepare final : public ListOf<HeroRef> {
public:
    // The list scrolls sideways, so cols counts the cards that stand above each other in one
    // column.
    explicit LIST_td_prepare(const engine::Rect& box)
        : ListOf(box, {.cell = "cell_team_hero",
                       .extent = kPoolColumn,
                       .cols = kPoolRows,
                       .direction = ListDirection::DIRECTION_HORIZONTAL,
                       .topSpace = kPoolEdge,
                       .bottomSpace = kPoolEdge}) {}

private:
    void onCellInit(UILayout& ui, const Item& hero, int) override {
        widenCard(*ui.component("bg"));
        // The cell's own label gives the level, in the slot's corner, so the slot shows none of its own.
        ui.widgetOnFlag<DropSlot>("flag_slot", "slot_01")->setDrop({DropType::HERO, hero}, {.no_level = true});
        HeroDisplay::showName(ui, *hero);
        showLevel(ui, *hero);
        ui.replaceLabelOnFlag("flag_score", {InfoHero::getScore(*hero)});
        ui.createIconOnFlag("flag_skill", skillIconOf(*hero), {.fit = SCALE_TYPE::FILL})->setOpacity(kSkillOpacity);
        // Heroes away on a journey are prepared like any other, without a mark.
        ui.hide("travel");
        ui.hide("sub");
        refreshStars(ui, hero);
        // Ends in the unpicked look, which shows again whatever an earlier pick had hidden in this
        // cell.
        onCellPicked(ui, hero, false);
    }

    bool checkPickable(UILayout&, const Item& hero, engine::Vec2) override { return static_cast<bool>(hero); }

    // While the hero's slot is dragged, the rest of the card's details are hidden; when the pick
    // ends they come back.
    void onCellPicked(UILayout& ui, const Item& hero, bool picked) override {
        for (const char* tag : {"flag_skill", "skill_bg", "flag_name", "flag_level", "flag_score"}) {
            ui.show(tag, !picked);
        }
        if (picked) {
            UIUtil::createStar(ui, "star", 0, {});
        } else {
            refreshStars(ui, hero);
        }
    }

    Ref<engine::Node> getPickNode(UILayout& ui) override { return ui.getMember("flag_slot"); }

    static void refreshStars(UILayout& ui, const Item& hero) { showStars(ui, hero.get(), kPoolStarGap); }
};

/// The stage's slots, in order.
class LIST_td_prepare_ready final : public ListOf<TdReadySlot> {
public:
    explicit LIST_td_prepare_ready(const engine::Rect& box)
        : ListOf(box, {.cell = "cell_td_hero_ready",
                       .extent = kReadyCell,
                       .direction = ListDirection::DIRECTION_HORIZONTAL,
                       .isBounc = false}) {}

private:
    // Sets every part for both a filled and an empty slot, because the same cell may have shown
    // the other kind before.
    void onCellInit(UILayout& ui, const Item& item, int) override {
        const auto slot = ui.widgetOnFlag<DropSlot>("flag_slot", "slot_01");
        slot->setVisible(static_cast<bool>(item.hero));
        ui.show("empty", !item.hero);
        ui.hide("selected");
        if (item.hero) {
            slot->setDrop({DropType::HERO, item.hero}, {.no_level = true});
            showLevel(ui, *item.hero);
            ui.createIconOnFlag("flag_skill", skillIconOf(*item.hero), {.fit = SCALE_TYPE::FILL});
            // One step above the labels, so the border is not covered by them.
            ui.component("skill_border")->setDepth(UILayout::kLabelDepth + 1);
        } else {
            ui.removeLabelOnFlag("flag_level");
            ui.removeIconOnFlag("flag_skill");
        }
        // Emptiness is shown by opacity and a pick by visibility, so ending a pick cannot bring up
        // the border of an empty slot.
        ui.component("skill_border")->setOpacity(item.hero ? kBorderShown : 0);
        refreshStars(ui, item);
    }

    // Empty slots cannot be picked up, which is what lets onPickCallback read the hero's id
    // without a test.
    bool checkPickable(UILayout&, const Item& item, engine::Vec2) override { return static_cast<bool>(item.hero); }

    void onCellPicked(UILayout& ui, const Item& item, bool picked) override {
        for (const char* tag : {"flag_skill", "skill_border", "flag_level"}) ui.show(tag, !picked);
        if (picked) {
            UIUtil::createStar(ui, "star", 0, {});
        } else {
            refreshStars(ui, item);
        }
    }

    // The selection marks the slot under a dragged hero; onPickCallback sets and clears it.
    void onCellSelected(UILayout& ui, const Item&, bool selected, bool) override { ui.show("selected", selected); }

    Ref<engine::Node> getPickNode(UILayout& ui) override { return ui.getMember("flag_slot"); }

    static void refreshStars(UILayout& ui, const Item& item) { showStars(ui, item.hero.get(), kReadyStarGap); }
};

LIST_td_hero::LIST_td_hero(const engine::Rect& box)
    : ListOf(box, {.cell = "cell_td_hero",
                   .extent = kHeroCard,
                   .direction = ListDirection::DIRECTION_HORIZONTAL,
                   .isBounc = false}) {
    setPickable(true, {.oneDirection = true});
}

// Shows a card in one of two forms: with a unit it is raised and carries the skill slot, without
// one it carries the hero's picture, level and stars. Without a unit item.hero must be set, as it
// is dereferenced.
void LIST_td_hero::onCellInit(UILayout& ui, const Item& item, int) {
    ui.hide("block");
    const auto bg = ui.component("bg");
    // Layouts count up: a raised card stands higher, and the skill slot on it rises with it.
    const double lift = item.unit ? kRaised : 0;
    bg->setPos({}, bg->originalY + lift);
    const auto slot = ui.widgetOnFlag<DropSlot>("flag_slot", "slot_01");
    const auto skillSlot = ui.widgetOnFlag<DungeonSlot>("flag_skill_slot");
    UIFlag& place = ui.flag("flag_skill_slot");
    // The shift is measured from where the flag stands now, so repeated calls do not add up. With
    // an original y of 50, raising gives 20, a second raised call gives 0, and lowering gives -20.
    const double shift = place.originalY + lift - place.y;
    place.y += shift;
    skillSlot->setPosition(skillSlot->getPosition() + engine::Vec2{0, shift});
    slot->setVisible(!item.unit);
    skillSlot->setVisible(static_cast<bool>(item.unit));
    if (item.unit) {
        skillSlot->setContent(Ref<HeroBase>(item.unit), item.unit->getActiveSkill());
        ui.removeLabelOnFlag("flag_level");
        return clearStars(ui);
    }
    // Lets go of the unit's skill, which an earlier call may have left in the slot.
    skillSlot->clearContent();
    slot->setDrop({DropType::HERO, item.hero});
    showLevel(ui, *item.hero);
    refreshStars(ui, *item.hero);
}

Ref<engine::Node> LIST_td_hero::getPickNode(UILayout& ui) {
    return ui.component("block");
}

void LIST_td_hero::refreshStars(UILayout& ui, const proto::heroInfo& hero) {
    showStars(ui, &hero, kReadyStarGap);
}

void LIST_td_hero::clearStars(UILayout& ui) {
    showStars(ui, nullptr, kReadyStarGap);
}

void FRAME_td_prepare::open(int stageID, Callback<void()> onStart) {
    const auto popUp = make<FRAME_td_prepare>(stageID, std::move(onStart));
    popUp->noCloseByKey = true;
    PopManager::open(popUp);
}

// A stage may ask for more heroes than InfoTD has slots; the smaller number holds everywhere in
// the pop-up. heroNum_ is computed from stageCSV_, so stageCSV_ must be declared before it.
FRAME_td_prepare::FRAME_td_prepare(int stageID, Callback<void()> onStart)
    : UI_base("frame_td_prepare", BIG_TYPE::POP), stageCSV_(CsvParser::getCsvData("td_stage", stageID)),
      heroNum_(std::min(static_cast<int>(stageCSV_.integer("hero_num")), InfoTD::kSlotCount)),
      onStart_(std::move(onStart)) {}

FRAME_td_prepare::~FRAME_td_prepare() = default;

void FRAME_td_prepare::initUI() {
    blockTouches("bg");
    replaceLabelOnFlag("flag_min", {stageCSV_.integer("hero_num_min"), heroNum_});
    createLabelOnFlag("flag_life", stageCSV_.integer("life"));

    heroList_ = createListOnFlag<LIST_td_prepare>("flag_list");
    // The pool is empty only once every hero stands in a slot below it.
    heroList_->setEmptyText(getSrcText("冒险者都已选好"));
    heroList_->setPickable(true, {.oneDirection = true});
    readyList_ = createListOnFlag<LIST_td_prepare_ready>("flag_ready_list");
    readyList_->setPickable(true);
    heroList_->setTapGroup();
    readyList_->setTapGroup();
    heroList_->addTap([](const auto& tap) { FRAME_hero::openDetail(tap.data); });
    readyList_->addTap([](const auto& tap) {
        // An empty slot can be tapped, but there is no hero to show.
        if (tap.data.hero) FRAME_hero::openDetail(tap.data.hero);
    });
    // Both lists end in the same callback, so a hero can be dragged from the pool to a slot, from
    // slot to slot, or out of the slots.
    heroList_->addPick([this](const auto& pick) { onPickCallback(pick, pick.data); });
    readyList_->addPick([this](const auto& pick) { onPickCallback(pick, pick.data.hero); });

    button("bt_start", [this] { start(); })->setTapGroup("button_click");
    button("bt_yijian", [this] { autoFill(); })->setTapGroup("button_click");
}

void FRAME_td_prepare::refresh() {
    refreshHero();
}

// Leaves out the heroes prepared in slots 1 to heroNum. One prepared only in a higher slot, which
// this stage does not use, stays in the pool; an empty slot matches nobody.
std::vector<HeroRef> FRAME_td_prepare::poolOf(int heroNum) {
    std::vector<HeroRef> pool = InfoHero::getAll();
    std::erase_if(pool, [heroNum](const HeroRef& hero) {
        for (int slot = 1; slot <= heroNum; ++slot) {
            if (InfoTD::getHeroPrepare(slot) == hero->id) return true;
        }
        return false;
    });
    return pool;
}

void FRAME_td_prepare::refreshHero() {
    refreshHeroList();
    refreshReadyList();
}

void FRAME_td_prepare::refreshHeroList() {
    heroList_->setItems(poolOf(heroNum_), true);
}

// Makes one entry per slot, empty ones included, so an entry's place matches its slot number less
// one. In a row 700 wide, 4 slots take 464 and leave a space of 118 before them; a row too narrow
// gets 0.
void FRAME_td_prepare::refreshReadyList() {
    std::vector<TdReadySlot> slots;
    for (int slot = 1; slot <= heroNum_; ++slot) {
        const std::optional<HeroId> id = InfoTD::getHeroPrepare(slot);
        slots.push_back({.slot = slot, .hero = id ? InfoHero::getHero(*id) : nullptr});
    }
    // A stage with fewer slots than the row has room for has them in its middle.
    readyList_->setSpace(std::max(0.0, (readyList_->rect.width - heroNum_ * kReadyCell) / 2));
    readyList_->setItems(std::move(slots), true);
}

void FRAME_td_prepare::autoFill() {
    std::vector<HeroRef> heroes = InfoHero::getAll();
    // Highest score first, and heroes with equal scores keep their order from getAll, so pressing
    // the button again gives the same choice.
    std::ranges::stable_sort(heroes, std::greater{}, [](const HeroRef& hero) { return InfoHero::getScore(*hero); });
    // Stops at whichever runs out first, slots or heroes. Slot 1 takes the hero at 0.
    for (int slot = 1; slot <= heroNum_ && slot <= std::ssize(heroes); ++slot) {
        InfoTD::setHeroPrepare(slot, heroes[slot - 1]->id);
    }
    refreshHero();
}

void FRAME_td_prepare::onPickCallback(const ListEvent& pick, const HeroRef& hero) {
    const auto target = readyList_->hitTestCell(pick.point);
    // Until the finger is lifted only the highlight changes, and nothing is written to InfoTD.
    if (pick.state != engine::TouchPhase::Ended) {
        target ? readyList_->setSelectedIndex(target->index) : readyList_->setUnselected();
        return;
    }
    // The pick animations are stopped before refreshHero replaces the cells they belong to.
    stopPicks();
    if (target) {
        InfoTD::setHeroPrepare(target->data.slot, hero->id);
        refreshHero();
    } else if (InfoTD::removeHeroPrepare(hero->id)) {
        // A drop outside the slots takes the hero out of its slot; the lists are rebuilt only if
        // the call reports a removal.
        refreshHero();
    }
    readyList_->setUnselected();
}

void FRAME_td_prepare::stopPicks() {
    heroList_->stopPickAnimation();
    readyList_->stopPickAnimation();
}

void FRAME_td_prepare::start() {
    // Only real heroes in the stage's own slots count, so that a stage never starts short of them.
    if (InfoTD::countHeroReady(heroNum_) < stageCSV_.integer("hero_num_min")) {
        // The pop-up stays open, so the player can add heroes and try again.
        return Alert::open(getSrcText("配置人数不足"));
    }
    InfoTD::update();
    // The callback belongs to this pop-up, so it runs before the close. InfoTD is updated before
    // either.
    onStart_();
    PopManager::close();
}
