/*
 * Builds the box that explains a resource: its stock, its growth, its description and the
 * buildings that make or use it. `open` wraps the box in a container, places it by the height that
 * `initUI` has measured, and gives it to `PopManager`. `initUI` lays the parts out from the top
 * down with a running `depth`, so a missing part lets the later ones move up. `growthOf` and
 * `buildingRows` gather the data, and `showGrowth` and `addRow` draw it.
 */
#include "view/hud/resource_hint.h"

#include "model/building/info_building.h"
#include "model/farm/info_farm.h"
#include "model/furnace/info_furnace.h"
#include "model/item/info_item.h"
#include "model/mirror/info_mirror.h"
#include "model/modao/info_modao.h"
#include "runtime/csv_parser.h"
#include "runtime/game_config.h"
#include "runtime/localization.h"
#include "ui/pop_manager.h"
#include "ui/ui_manager.h"
#include "view/hud/stock_bar.h"
#include "world/map/camp_utils.h"

namespace TAG = InfoBuilding::TAG;

// One line of the list. `bar` stays empty for a building that is not built or is at its highest
// level, and for the skill rows; `state` stays empty while a bar is partly filled.
struct ResourceHint::BuildingRow {
    int tag = 0;
    std::string name;
    std::string state;
    bool isGolden = false;
    std::optional<StockBar> bar;
};

namespace {

constexpr double kMaskOpacity = 200;
constexpr double kStandingGap = 50;
// Depths below the box's top edge, and the gaps between its parts.
constexpr double kGrowthRuleDepth = 120;
constexpr double kDescDepthAfterGrowth = 145;
constexpr double kDescDepth = 55;
constexpr double kDescGap = 15;
constexpr double kRowsGap = 10;
constexpr double kRowX = 15;
constexpr double kRowHeight = 50;

Weak<engine::Node> openContainer;

// The captions are source texts, which `showGrowth` passes through `getSrcText`.
struct GrowthLines {
    const char* speedCaption;
    double speed;
    const char* maxCaption;
    double max;
};

std::optional<GrowthLines> growthOf(int itemID) {
    if (InfoItem::isGrowth(itemID)) {
        return GrowthLines{"成长速度", static_cast<double>(InfoItem::getGrowth(itemID).growth), "最大储量",
                           static_cast<double>(InfoItem::getGrowthMax(itemID).value_or(0))};
    }
    if (itemID == GameConfig::coin_item) {
        // Before the furnace is built nothing is collected or stored: as the farm's, its lines wait for it.
        if (InfoBuilding::getBuildingLevel(TAG::FURNACE).effective <= 0) return std::nullopt;
        const auto cash = InfoFurnace::getCash();
        return GrowthLines{"收集速度", static_cast<double>(cash.speed), "最大储量", static_cast<double>(cash.max)};
    }
    if (itemID != GameConfig::farm_item) return std::nullopt;
    const auto harvest = InfoFarm::countHarvest();
    // A farm without a speed gets no growth lines, and the box uses the shorter layout.
    if (!harvest.speed) return std::nullopt;
    return GrowthLines{"生长速度", *harvest.speed, "最大产量", static_cast<double>(harvest.max)};
}

void walkToKeeper(int tag) {
    // Without a keeper to walk to, the tap does nothing and the hint stays open.
    if (!CampUtils::findBuldingNpc(tag)) return;
    CampUtils::goBuilding(tag);
    PopManager::close();
}

}

void ResourceHint::open(engine::Vec2 anchor, int itemID, bool isBottom) {
    const auto container = make<engine::Node>();
    container->setCascadeOpacity(true);
    UIManager::markContainer(container);
    const auto hint = container->add<ResourceHint>(itemID);
    const double scale = UIManager::getBigScale();
    // The box hangs down from its position. For an anchor at its bottom, a box 200 high over y 100
    // gets its top at 100 + 200 + 50 = 350, so its lower edge is 50 above the anchor.
    const double top = isBottom ? anchor.y + hint->contentHeight_ + kStandingGap : anchor.y;
    // The right edge goes to the anchor, but the left edge not past 0: a box 300 wide at x 250
    // starts at 0. The scale comes after, so the anchor and the sizes must be in the same unscaled
    // units.
    hint->setPosition(std::max(anchor.x - hint->width, 0.0) * scale, top * scale);
    PopManager::replace(container, openContainer.lock(), {.maskOpacity = kMaskOpacity});
    openContainer = container;
}

void ResourceHint::initUI() {
    // The box hangs from the node's origin.
    const double top = height;
    // Moves the flags from the layout's lower edge to its top: one at y = `height` comes to 0, and
    // all below it are negative.
    for (const auto& [tag, place] : tagmap_Flag) place->y -= top;

    const Row item = CsvParser::getCsvData("item", itemID_);
    createLabelGroupOnFlag(
        "flag_name",
        {{item.text("name"), {.color = Style::font2}}, "  ", {InfoItem::getNum(itemID_), {.color = Style::font3}}});
    // Without growth and with a description 40 high, the line stands at 55 + 40 + 15 = 110. The
    // rows begin at 120, two of them reach 220, and the box ends at 230.
    double depth = showGrowth() ? kDescDepthAfterGrowth : kDescDepth;
    flag("flag_desc").y = -depth - flag("flag_desc").height;
    depth += createLabelOnFlag("flag_desc", item.text("desc"), {.wrap = true, .noLocal = true})->height + kDescGap;
    component("line2")->setPos({}, -depth);
    depth += kRowsGap;

    const std::vector<BuildingRow> rows = buildingRows();
    std::vector<Ref<UILayout>> cells;
    for (const BuildingRow& row : rows) {
        // Added before the row is placed, since a row's `y` is its lower edge.
        depth += kRowHeight;
        cells.push_back(addRow(row, -depth));
    }
    expose("rows", cells);
    // A growing item keeps the line even when it has no rows.
    if (InfoItem::isGrowth(itemID_) || !rows.empty()) {
        depth += kRowsGap;
    } else {
        removeComponentByTag("line2");
    }

    // `open` reads this for an anchor at the bottom, so it must be the full depth, with the last
    // gap in it.
    contentHeight_ = depth;
    const auto background = blockTouches("bg");
    background->setSize({}, depth);
    background->setPos({}, -depth);
}

bool ResourceHint::showGrowth() {
    // Whether there are lines also decides the depth at which `initUI` puts the description.
    const std::optional<GrowthLines> growth = growthOf(itemID_);
    if (!growth) {
        removeComponentByTag("line3");
        return false;
    }
    const LabelStyle figure{.color = Style::font3};
    replaceLabelGroupOnFlag("flag_growth", {getSrcText(growth->speedCaption), {growth->speed, figure}},
                            {.originalLabel = getSrcText("{1}  {2}/小时")});
    createLabelGroupOnFlag("flag_max", {getSrcText(growth->maxCaption), "  ", {growth->max, figure}});
    component("line3")->setPos({}, -kGrowthRuleDepth);
    return true;
}

std::vector<ResourceHint::BuildingRow> ResourceHint::buildingRows() const {
    if (const std::optional<StockBar> store = StockBar::ofProducer(itemID_)) {
        // A producer other than the coins' is taken to be the farm.
        const int tag = itemID_ == GameConfig::coin_item ? TAG::FURNACE : TAG::FARM;
        return {{.tag = tag,
                 .name = InfoBuilding::getBuildingData(tag).current.text("name"),
                 .state = store->fill >= 1 ? getSrcText("已满") : "",
                 .bar = store}};
    }
    if (!InfoItem::isGrowth(itemID_)) return {};

    std::vector<BuildingRow> rows;
    for (const auto& building : InfoBuilding::getProgressByMat(itemID_).entries) {
        BuildingRow& row = rows.emplace_back(building.tag, building.csv.text("name"));
        // Not being built is named first if both hold. Neither case has progress to show, so the
        // row gets no bar.
        if (building.isEmpty || building.isMax) {
            row.state = getSrcText(building.isEmpty ? "未建造" : "已满级");
            continue;
        }
        // An absent `percent` compares as less than 1, so such a row is not golden and its bar is
        // empty.
        row.isGolden = building.percent >= 1;
        row.bar = StockBar::ofMaterial(building.percent.value_or(0), row.isGolden);
        if (row.isGolden) row.state = getSrcText("可升级");
    }
    const auto addSkillRow = [&rows](int tag, const char* name, int ready) {
        // With 3 ready the row reads "3x可升级" in gold; with 0 it says that there is none, in the
        // plain colour.
        const std::string state = ready > 0 ? std::to_string(ready) + getSrcText("x可升级") : getSrcText("无可升级");
        rows.push_back({.tag = tag, .name = getSrcText(name), .state = state, .isGolden = ready > 0});
    };
    // These rows follow the buildings, and an item that serves both skills gets both.
    if (InfoMirror::checkLvupResource(itemID_)) addSkillRow(TAG::ABYSS, "调律", InfoMirror::countLvup());
    if (InfoModao::checkLvupResource(itemID_)) addSkillRow(TAG::MONO, "魔导", InfoModao::countLvup());
    return rows;
}

Ref<UILayout> ResourceHint::addRow(const BuildingRow& row, double y) {
    const auto cell = add<UILayout>("hint_resource_building");
    cell->setDepth(kListDepth);
    cell->setPosition(kRowX, y);
    cell->createLabelOnFlag("flag_name", row.name, {.noLocal = true});
    cell->createLabelOnFlag("flag_state", row.state,
                            {.color = row.isGolden ? Style::golden : Style::font1, .noLocal = true});
    StockBar::show(*cell, row.bar);
    // The tag is copied, because `row` belongs to a list that is gone once `initUI` returns, long
    // before a tap.
    cell->tapArea("bg", [tag = row.tag] { walkToKeeper(tag); });
    return cell;
}
