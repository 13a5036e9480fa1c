/*
 * Lets the player pick a guild stage and, in solo mode, a hero, then asks the server for the run
 * and enters the dungeon. Both modes share one list of buildings, and the mode decides which stage
 * each building leads to and under which key the last choice is remembered. The hero panel exists
 * in solo mode alone, so code that touches it checks the mode or the panel first.
 */
#include "view/union/frame_union_mono_stage.h"

#include "model/dungeon/dungeon_maps.h"
#include "model/hero/info_hero.h"
#include "model/union/info_union.h"
#include "runtime/cookie.h"
#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "ui/style.h"
#include "ui/ui_manager.h"
#include "view/dungeon/dungeon_scene.h"
#include "view/hero/list_hero_reborn.h"
#include "view/union/tap_guard.h"

#include <algorithm>

namespace {

constexpr double kRowHeight = 100;
constexpr double kHolderSpace = 5;
constexpr int kHeroColumns = 3;
constexpr double kPanelGap = 10;

}

LIST_union_mono_stage::LIST_union_mono_stage(const engine::Rect& box, bool isSolo)
    : ListOf(box, {.cell = "cell_union_mono_stage", .extent = kRowHeight}), isSolo_(isSolo) {
    setSelectEnabled(true);
}

// One building names two stages: `value2` holds the solo one, `value1` the other mode's.
Row LIST_union_mono_stage::stageOf(const Row& building) const {
    return CsvParser::getCsvData("stage", building[isSolo_ ? "value2" : "value1"]);
}

void LIST_union_mono_stage::onCellInit(UILayout& ui, const Item& building, int) {
    const Row stage = stageOf(building);
    ui.createLabelOnFlag("flag_name", stage.text("name"));
    ui.replaceLabelOnFlag("flag_level", {stage.integer("level")}, {.color = Style::font3});
    ui.hide("selected");
}

void LIST_union_mono_stage::onCellSelected(UILayout& ui, const Item&, bool selected, bool) {
    ui.show("selected", selected);
}

void FRAME_union_mono_stage::open(const Ref<ClipOnMap>& character, bool isSolo) {
    make<FRAME_union_mono_stage>(isSolo)->openBeside(character, 0);
}

// Each mode has its own key, `index@monostage_1` for solo and `index@monostage_0` otherwise, so a
// choice in one leaves the other's alone.
std::string FRAME_union_mono_stage::cookieKey(bool isSolo) {
    return std::string("index@monostage_") + (isSolo ? "1" : "0");
}

void FRAME_union_mono_stage::initUI() {
    coverScreen();
    blockTouches("bg");
    list_ = createListOnFlag<LIST_union_mono_stage>("flag_list", isSolo_);
    list_->setTapGroup();
    list_->setHolders({component("holder")}, false, kHolderSpace);
    list_->addTap([this](const auto& tap) { UserCookie::set(cookieKey(isSolo_), tap.index, true); });
    button("bt_enter", [this] { enter(); });
    if (isSolo_) initHeroPanel();
    selectFirstStage();
    // The mode is tested first because `heroList_` is filled by `initHeroPanel`, which runs for
    // solo alone.
    if (isSolo_ && !heroList_->items().empty()) heroList_->setSelectedIndex(1);
}

void FRAME_union_mono_stage::initHeroPanel() {
    heroPanel_ = UIManager::getUI("frame_hero_left");
    addChild(heroPanel_, kListDepth);
    expose("frame_hero_left", heroPanel_);
    const auto bg = component("bg");
    const engine::Size size = heroPanel_->getContentSize();
    // Sets the panel 10 to the left of the background and level with its middle. With the
    // background at x 500 and a panel 300 wide, x becomes 500 - 300 - 10 = 190.
    heroPanel_->setPosition({bg->x - size.width - kPanelGap, bg->y + (bg->height - size.height) / 2});
    heroPanel_->blockTouches("bg");
    heroPanel_->blockTouches("mask")->setOpacity(0);
    heroList_ = heroPanel_->createListOnFlag<LIST_hero_reborn>("flag_list", kHeroColumns);
    expose("hero_list", heroList_);
    heroList_->setTapGroup("list_click");
    heroList_->setHolders({heroPanel_->component("holder")}, false, kHolderSpace);
    heroList_->setEmptyText(getSrcText("没有可选的冒险者"));
    heroList_->setItems(InfoHero::getAll());
}

/// The highest level's stage, unless the mode remembers an earlier one.
void FRAME_union_mono_stage::selectFirstStage() {
    std::vector<Row> rows = InfoUnion::getMonoList();
    int position = std::max(1, static_cast<int>(rows.size()));
    const Value kept = UserCookie::get(cookieKey(isSolo_));
    // A remembered position counts if it lies within the list. Of 5 rows, 3 is taken up again,
    // while 9, left from a longer list, gives way to the last row, 5.
    if (kept.isNumber() && kept.integer() >= 1 && kept.integer() < position)
        position = static_cast<int>(kept.integer());
    list_->setItems(std::move(rows));
    if (list_->items().empty()) return;
    list_->setSelectedIndex(position);
    list_->scrollToIndex(position, true);
}

// The middle of the space left free beside the stage list: 250 for a background at 500. With the
// hero panel it is the middle of the gap between the two backgrounds; the hero one's `x` is
// relative to its panel, so the panel's position is added.
double FRAME_union_mono_stage::focusX() const {
    const double left = component("bg")->x;
    if (!heroPanel_) return left / 2;
    const auto heroBg = heroPanel_->component("bg");
    const double heroRight = heroPanel_->getPosition().x + heroBg->x + heroBg->width;
    return (heroRight + left) / 2;
}

void FRAME_union_mono_stage::enter() {
    const auto building = list_->getSelectedItem();
    if (!building) return;
    std::optional<std::int64_t> heroID;
    if (isSolo_) {
        const auto hero = heroList_->getSelectedItem();
        if (!hero) return;
        heroID = (*hero)->id;
    }
    // Comes after the checks for a stage and a hero, so a tap with nothing chosen does not reach
    // the tap guard.
    if (!acceptTap(lastEnter_)) return;
    InfoUnion::enterMonoStage(building->id(), isSolo_, heroID, [](const proto::dungeonRun& run) {
        // The run is handed to the model before the scene changes.
        InfoDungeon::enterStage(run);
        DungeonScene::enterDungeon(DungeonScene::ENTER_TYPE::NEW);
    });
}
