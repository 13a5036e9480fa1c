/*
 * Fills the pop-up that raises a building by one level, with rows from the guild's model or the
 * camp's as isUnion_ selects. initUI reads the current and next rows, then sets the cap notice,
 * the levels and the cost, and creates the description last. Confirming runs two checks and hands
 * the model a callback that notifies the opener and closes the pop-up.
 */
#include "view/building/frame_building_levelup.h"

#include "model/abyss/info_abyss_reward.h"
#include "model/building/info_building.h"
#include "model/guide/info_guide.h"
#include "model/union/info_union.h"
#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "ui/alert.h"
#include "ui/pop_manager.h"
#include "ui/text_area.h"
#include "view/common/item_lists.h"

namespace {

// Relies on the list being sorted by level, so that the back row is the last level. A tag without
// rows yields an empty Row, which initUI tests for.
Row lastRowOf(int tag) {
    const std::vector<Row> rows = CsvParser::getCsvList("building", {.sortKey = "level", .filters = {{"tag", tag}}});
    return rows.empty() ? Row{} : rows.back();
}

}

void FRAME_building_levelup::open(int tag, Callback<void()> onLevelUp, bool isUnion) {
    PopManager::open(make<FRAME_building_levelup>(tag, std::move(onLevelUp), isUnion));
}

FRAME_building_levelup::FRAME_building_levelup(int tag, Callback<void()> onLevelUp, bool isUnion)
    : UI_base("frame_building_levelup", BIG_TYPE::POP), tag_(tag), onLevelUp_(std::move(onLevelUp)), isUnion_(isUnion) {
}

void FRAME_building_levelup::initUI() {
    blockTouches("bg");
    closeButton();
    button("bt_confirm", [this] { confirm(); });
    button("bt_confirm_disabled", [this] {
        Alert::open(isHeldByCentre() ? getSrcText("请先升级指挥塔建筑") : getSrcText("开启领域提升等级上限"));
    });

    auto [current, next] = isUnion_ ? InfoUnion::getBuildingData(tag_) : InfoBuilding::getBuildingData(tag_);
    // A level that the sheet does not reach shows as its last one, with nothing above it.
    if (!current) current = lastRowOf(tag_);
    if (!current) return hide("bt_confirm");
    createLabelOnFlag("flag_name", current.text("name"));
    showCap(current.integer("level"));
    showLevels(current, next);

    const auto desc = createTextAreaOnFlag("flag_desc");
    desc->setUbbEnabled(true);
    desc->setHolders({component("holder")});
    desc->setText(StringUtil::expandLineBreaks(current.text("desc")));
}

// Two things block the upgrade: the centre's limit on a guild building, or a level at the cap.
// With a cap of 10, level 9 keeps the confirm button and level 10 swaps it for the disabled one.
// At most one notice keeps its flag, and the centre's wins when both apply.
void FRAME_building_levelup::showCap(int level) {
    const bool byCentre = isHeldByCentre();
    const bool isCapped = byCentre || level >= InfoAbyssReward::getBuildingMax();
    show("bg_area", isCapped);
    show("bt_confirm", !isCapped);
    show("bt_confirm_disabled", isCapped);
    if (!byCentre) removeLabelOnFlag("flag_union_limit");
    if (byCentre || !isCapped) removeLabelOnFlag("flag_area");
    if (!isCapped) return;

    const double room = component("bg_area")->height;
    // The flag's y grows by what its height loses, so their sum stays the same: y 100 and height
    // 200 with a notice of 40 become 140 and 160. The text area must be created after this to get
    // the reduced box.
    flag("flag_desc").y += room;
    flag("flag_desc").height -= room;
}

void FRAME_building_levelup::showLevels(const Row& current, const Row& next) {
    const auto levelOf = [](const Row& row) { return GroupPiece(row.integer("level"), {.color = Style::golden}); };
    removeLabelOnFlag(next ? "flag_level_1" : "flag_level");
    if (next) {
        replaceLabelGroupOnFlag("flag_level", {levelOf(current), levelOf(next)});
        return showCost(current);
    }
    replaceLabelGroupOnFlag("flag_level_1", {levelOf(current)});
    // Must come after showCap, which shows this button again whenever the level is below the cap.
    hide("bt_confirm");
    hide("label_cost");
}

void FRAME_building_levelup::showCost(const Row& current) {
    const std::vector<ItemCount> materials = InfoBuilding::getMaterials(current);
    const auto list = materials.size() == 1
                          ? createListOnFlag<CostList>("flag_cost")
                          : createListOnFlag<CostList>("flag_cost_2", "cell_cost", flag("flag_cost_2").height / 2);
    list->setIsUnion(isUnion_);
    list->setItems(materials);
}

bool FRAME_building_levelup::isHeldByCentre() const {
    return isUnion_ && InfoUnion::isBaseLimited(tag_);
}

void FRAME_building_levelup::confirm() {
    if (InfoGuide::buildingLvupLock(tag_)) return Alert::open(getSrcText("引导期间无法升级该建筑"));
    if (!InfoBuilding::checkLvupResource(tag_, isUnion_)) return Alert::open(getSrcText("缺少建筑材料"));
    // The callback holds its own reference to the pop-up, so onLevelUp_ and closeSelf are still
    // there when the model calls back.
    const auto raised = [self = refOf(this)] {
        self->onLevelUp_();
        self->closeSelf();
    };
    isUnion_ ? InfoUnion::buildingLevelup(tag_, raised) : InfoBuilding::levelup(tag_, raised);
}
