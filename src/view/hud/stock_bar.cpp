/*
 * Turns a stock, or the progress towards a material, into a fill, a colour and an opacity, and
 * draws the result on the layout's "bar". ofProducer and ofMaterial only compute a StockBar, and
 * show is the one step that touches the layout. No state is kept between calls, so a caller must
 * compute and show again when the figures change.
 */
#include "view/hud/stock_bar.h"

#include "model/building/info_building.h"
#include "model/farm/info_farm.h"
#include "model/furnace/info_furnace.h"
#include "runtime/game_config.h"
#include "ui/ui_layout.h"
#include "view/ring/nav_base.h"

#include <algorithm>

namespace {

constexpr double kDimOpacity = 50;
constexpr double kBrightOpacity = 150;

bool isBuilt(int tag) {
    return InfoBuilding::getBuildingLevel(tag).effective > 0;
}

// Opacity follows the fill: 30 of 120 gives a fill of 0.25 and an opacity of 50 + 100 * 0.25 = 75.
StockBar ofStore(double stock, double max) {
    // A max of 0 counts as empty, which avoids a division by zero; a stock above the max counts as
    // full.
    const double fill = max > 0 ? std::clamp(stock / max, 0.0, 1.0) : 0;
    return {fill, NAV_base::COLOR::HIGH, kDimOpacity + (kBrightOpacity - kDimOpacity) * fill};
}

}

std::optional<StockBar> StockBar::ofProducer(int itemID) {
    if (itemID == GameConfig::coin_item && isBuilt(InfoBuilding::TAG::FURNACE)) {
        const auto cash = InfoFurnace::getCash();
        return ofStore(cash.stock, cash.max);
    }
    if (itemID == GameConfig::farm_item && isBuilt(InfoBuilding::TAG::FARM)) {
        const auto harvest = InfoFarm::countHarvest();
        return ofStore(harvest.stock, harvest.max);
    }
    return std::nullopt;
}

// The colour and opacity depend on isEnough alone, so a full bar can still be dim.
StockBar StockBar::ofMaterial(double fill, bool isEnough) {
    return {std::clamp(fill, 0.0, 1.0), isEnough ? NAV_base::COLOR::READY : NAV_base::COLOR::PROGRESS,
            isEnough ? kBrightOpacity : kDimOpacity};
}

void StockBar::show(UILayout& ui, const std::optional<StockBar>& bar) {
    const auto component = ui.createBarByTag("bar").component;
    component->setVisible(bar.has_value());
    // The component is fetched even for an absent bar, since it is needed for hiding; past this
    // point the bar has a value.
    if (!bar) return;
    component->setColor(bar->color);
    component->setOpacity(bar->opacity);
    ui.setBarProgressByTag("bar", bar->fill);
}
