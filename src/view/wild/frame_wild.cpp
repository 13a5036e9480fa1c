#include "view/wild/frame_wild.h"

#include "engine/director.h"
#include "model/building/info_building.h"
#include "model/chapter/info_chapter.h"
#include "model/dungeon/dungeon_where.h"
#include "model/fishing/info_fishing.h"
#include "model/guide/info_guide.h"
#include "model/item/info_item.h"
#include "model/tower/info_tower.h"
#include "model/vars/info_vars.h"
#include "model/wild/info_wild.h"
#include "runtime/csv_parser.h"
#include "runtime/game_config.h"
#include "runtime/icon_manager.h"
#include "runtime/localization.h"
#include "runtime/manager_info.h"
#include "runtime/notify.h"
#include "runtime/refresh_manager.h"
#include "runtime/string_util.h"
#include "runtime/time.h"
#include "ui/layer_config.h"
#include "ui/list_of.h"
#include "ui/pop_mask.h"
#include "ui/scroll_map.h"
#include "ui/style.h"
#include "ui/ui_manager.h"
#include "view/common/route_map_view.h"
#include "view/fishing/fishing_screens.h"
#include "view/hud/frame_main_bard.h"
#include "view/hud/map_hud.h"
#include "view/probup/frame_probup.h"
#include "view/tower/frame_tower_spot.h"
#include "view/wild/item_growth.h"
#include "view/wild/pop_spot.h"
#include "world/clip/clip.h"
#include "world/map/map.h"
#include "world/story/pop_hint.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace {

Weak<FRAME_wild> opened;

constexpr double kTowerViewOffsetY = 50;
constexpr double kMaskOpenFrames = 30;
constexpr int kProbupKind = 9;
constexpr double kStageModelScale = 1.25;
constexpr engine::Color kGreyed{128, 128, 128};
constexpr double kCellHeight = 70;
constexpr double kCellGap = 5;
constexpr double kFishingNameRaise = 10;
constexpr double kStageWordsRaise = 4;
/// The map lies under the mask that hands it the touches, and both under the panels.
constexpr int kMapDepth = -2;
constexpr int kMaskDepth = -1;
/// The bard's strip stands over the wild map, and goes back under the HUD when it closes.
constexpr int kBardDepth = LayerConfig::mainUI + 1;
constexpr int kBardDepthOnMap = 1;
constexpr double kBardLift = 4;

using Kind = FRAME_wild::Kind;

bool isPlaced(const Row& row, ScrollMap& map) {
    if (row.isSet("permit_item") && !InfoItem::checkPermitItem(row.integer("permit_item"))) return false;
    return row.integer("chapter") == InfoChapter::getID() && map.getIconData(row.text("spot")) != nullptr;
}

std::vector<Row> rowsOf(std::string_view sheet) {
    return CsvParser::hasSheet(sheet) ? CsvParser::getCsvList(sheet) : std::vector<Row>{};
}

/// The fish left in a fishing spot's pond, or its closed state. A pond without its row counts as closed.
void showShoal(UILayout& ui, const Row& spot) {
    const InfoFishing::Amount shoal = InfoFishing::getGlobalAmount(spot.integer("pond"));
    const Row& pond = shoal.pond;
    const bool isPlenty = pond && (!pond.isSet("amount_time") || !pond.isSet("amount"));
    const bool isOpen =
        pond && (!pond.isSet("open_time") || RefreshManager::checkOpenTime(pond.integer("open_time"), Time::now()));
    ui.show("closed", !isPlenty && !isOpen);
    if (isPlenty) {
        ui.replaceLabelOnFlag("flag_amount", {getSrcText("充足")}, {.color = Style::enableColor});
        return;
    }
    if (!isOpen) return ui.removeLabelOnFlag("flag_amount");
    const int left = std::max(0, shoal.amount - shoal.count);
    ui.replaceLabelOnFlag("flag_amount", {StringUtil::replace(getSrcText("鱼群剩余：{1}"), left)},
                          left == 0 ? LabelStyle{.color = Style::colorDisabled} : LabelStyle{});
}

}

/// The spots of the map: the stages by level, then the fishing spots, then the towers.
class LIST_wild_spot final : public ListOf<std::pair<std::string, FRAME_wild::Spot>> {
public:
    explicit LIST_wild_spot(const engine::Rect& box) : ListOf(box, {.extent = kCellHeight + kCellGap}) {}

private:
    std::string getCellName(int row) override {
        const auto& spot = getData(row).second;
        if (spot.kind == Kind::FISHING) return "cell_spot_fishing";
        if (spot.kind == Kind::TOWER) return "cell_spot_tower";
        return InfoWild::getSpotGrowth(spot.csv.id()).hasGrowth ? "cell_wild_spot_growth" : "cell_wild_spot";
    }

    void onCellInit(UILayout& ui, const Item& item, int) override {
        const auto& spot = item.second;
        ui.createLabelOnFlag("flag_name", spot.csv.text("name"));
        if (spot.kind == Kind::FISHING) return showShoal(ui, spot.csv);
        if (spot.kind == Kind::TOWER) {
            const int left = InfoTower::getTotalTimes().left();
            ui.replaceLabelOnFlag("flag_times", {left}, {.color = left <= 0 ? Style::colorDisabled : Style::font3});
            return;
        }
        const SpotGrowthIcon growth = growthIcon(spot);
        if (growth) ui.createIconOnFlag("flag_icon", *growth, {.fit = SCALE_TYPE::SMALL});
        const bool locked = InfoDungeon::getAbyssMaxLevel() < spot.openLevel;
        ui.show("lock", locked);
        // A stage without growth shows its kind's sign, which the lock takes the place of.
        if (ui.hasComponent("kind")) ui.show("kind", !locked);
        ui.replaceLabelOnFlag("flag_level", {spot.level}, {.color = locked ? Style::colorDisabled : Style::font3});
        if (locked) ui.removeIconOnFlag("flag_icon");
    }

    using SpotGrowthIcon = std::optional<std::string>;
    static SpotGrowthIcon growthIcon(const FRAME_wild::Spot& spot) {
        const auto growth = InfoWild::getSpotGrowth(spot.csv.id());
        if (!growth.itemID) return std::nullopt;
        return IconManager::getItemIcon(*growth.itemID);
    }
};

/// A spot's marker on the map: its model, and over it what the spot offers.
class COM_spot final : public UILayout {
public:
    explicit COM_spot(FRAME_wild::Spot spot) : UILayout("wild_spot"), spot_(std::move(spot)) {}

    /// Slides the name sideways, by at most half its width so that it stays over its spot, to keep it inside the
    /// view. Upright on the tilted map, the marker is drawn at its foot's place on the screen and at that place's
    /// scale, wider than its box where the map leans towards the player.
    void keepOverlayWithin(const ScrollMap& map) {
        if (!overlay_) return;
        overlay_->setPositionX(overlayX_);
        const double width = overlay_->getContentSize().width;
        if (width <= 0) return;
        const engine::Vec2 foot = getPosition() + engine::Vec2{getContentSize().width / 2, 0};
        const double scale = map.mapToScale(foot);
        const double left = map.mapToScreen(foot).x + (overlayX_ - getContentSize().width / 2) * scale;
        const double drawn = width * scale;
        const double view = engine::Director::viewSize().width;
        const double over = left < 0 ? -left : std::min(0.0, view - (left + drawn));
        overlay_->setPositionX(overlayX_ + std::clamp(over, -drawn / 2, drawn / 2) / scale);
    }

    /// What the marker writes over its spot, as the screen shows it: a stage's name, star and level, or a name alone.
    std::optional<engine::Rect> plateOnScreen() const {
        const Ref<engine::Node> shown = plate();
        if (!shown || !shown->isShown()) return std::nullopt;
        return shown->getScreenBox();
    }

private:
    void setUp() override {
        UILayout::setUp();
        model_ = make<Clip>();
        model_->load(spot_.csv.text("model"));
        model_->selfUpdate();
        model_->setAction("idle");
        // The model stands in the middle of the floor of its flag.
        model_->setPosition(flag("flag_model").width / 2, 0);
        createNodeOnFlag("flag_model", model_);
        expose("model", model_);
        if (spot_.kind == Kind::FISHING) {
            overlay_ = createUIOnFlag("flag_overlay", "wild_spot_fishing");
            name_ = overlay_->createLabelOnFlag("flag_name", spot_.csv.text("name"));
            // The name stands just above the model, on the water that the spot's icon lays flat on the map.
            overlay_->setPositionY(flag("flag_model").y + modelTop() + kFishingNameRaise);
        } else if (spot_.kind == Kind::TOWER) {
            overlay_ = createUIOnFlag("flag_overlay", "wild_spot_tower");
            name_ = overlay_->createLabelOnFlag("flag_name", spot_.csv.text("name"));
        } else {
            model_->setScale(kStageModelScale);
            if (InfoWild::getStarDisplay(spot_.csv.id()).opening && spot_.star) showStar();
            // A model taller than its flag, as the stone giant, lifts its name and plate off its head.
            if (overlay_) {
                const double clear = flag("flag_model").y + modelTop() + kStageWordsRaise;
                overlay_->setPositionY(std::max(overlay_->getPosition().y, clear));
            }
        }
        if (!overlay_) return;
        overlayX_ = overlay_->getPosition().x;
        expose("plate", plate());
    }

    /// A stage's name, star and level, or the name alone of another spot.
    Ref<engine::Node> plate() const { return spot_.kind == Kind::STAGE ? Ref<engine::Node>(overlay_) : name_; }

    /// How high the model's picture reaches above its foot at its scale: the highest of the pictures of the action
    /// that it plays, as one that breathes is drawn taller from one picture to the next.
    double modelTop() const {
        const std::optional<engine::Rect> shown = model_->shownBox();
        double top = shown ? -shown->y : 0;
        if (const Model::Sheets* sheets = model_->model ? model_->model->sheets(model_->action) : nullptr) {
            for (const auto& facing : *sheets) {
                for (const Model::Frame& picture : facing) {
                    if (picture.picture) top = std::max(top, -picture.box.y);
                }
            }
        }
        return top * model_->scale * model_->exScale;
    }

    void showStar() {
        const int id = spot_.csv.id();
        overlay_ = createUIOnFlag("flag_overlay", "wild_spot_star");
        const auto& overlay = overlay_;
        overlay->createLabelOnFlag("flag_name", spot_.csv.text("name"));
        if (const auto growth = InfoWild::getSpotGrowth(id); growth.itemID) {
            overlay->createIconOnFlag("flag_growth", IconManager::getItemIcon(*growth.itemID),
                                      {.fit = SCALE_TYPE::SMALL});
        }
        overlay->replaceLabelOnFlag("flag_star", {InfoWild::getStarDisplay(id).star});
        const bool isOpen = spot_.openLevel <= InfoDungeon::getAbyssMaxLevel();
        overlay->show("bg_open", isOpen);
        overlay->show("bg_lock", !isOpen);
        overlay->show("lock", !isOpen);
        if (isOpen) {
            overlay->replaceLabelOnFlag("flag_level", {spot_.level});
            overlay->removeLabelOnFlag("flag_abyss");
            overlay->removeLabelOnFlag("flag_abyss_level");
            return;
        }
        model_->setColor(kGreyed);
        overlay->component("lock")->setScale(kStageModelScale);
        overlay->removeLabelOnFlag("flag_level");
        overlay->createLabelOnFlag("flag_abyss", getSrcText("深渊#lock"));
        overlay->replaceLabelOnFlag("flag_abyss_level", {spot_.openLevel});
    }

    FRAME_wild::Spot spot_;
    Ref<Clip> model_;
    Ref<UILayout> overlay_;
    Ref<engine::Node> name_;
    double overlayX_ = 0;
};

void FRAME_wild::open() {
    // Two ways there in one fade (a link's and the bar's button) open one map: a second would be left behind, hiding
    // the camp, when the first closes.
    if (opened.lock()) return;
    const auto screen = make<FRAME_wild>();
    opened = screen;
    if (const auto map = Map::current.lock()) map->setVisible(false);
    if (const auto hud = MapHud::current.lock()) hud->setVisible(false);
    LayerConfig::addToScene(screen, LayerConfig::mainUI);
    if (InfoGuide::isFin()) InfoVars::set("scene", 1);
    POP_mask::open(kMaskOpenFrames, 0, {.fromOpacity = 255});
}

void FRAME_wild::close() {
    const auto screen = opened.lock();
    if (!screen) return;
    opened = {};
    if (const auto map = Map::current.lock()) map->setVisible(true);
    if (const auto hud = MapHud::current.lock()) hud->setVisible(true);
    if (screen->map_) screen->map_->removeFromParent();
    if (const auto strip = FRAME_main_bard::main_bard.lock()) strip->setDepth(kBardDepthOnMap);
    screen->removeFromParent();
}

Ref<FRAME_wild> FRAME_wild::ui() {
    return opened.lock();
}

FRAME_wild::FRAME_wild() : UI_base("frame_wild", BIG_TYPE::FULL) {}

void FRAME_wild::onExit() {
    if (opened.lock().get() == this) opened = {};
    UI_base::onExit();
}

void FRAME_wild::initUI() {
    initMap();
    main_ = add<UILayout>("frame_wild_main", BIG_TYPE::TOP);
    left_ = add<UILayout>("frame_wild_left", BIG_TYPE::FULL);
    nav_ = add<UILayout>("frame_wild_nav", BIG_TYPE::BOTTOM);
    for (const auto& [name, part] : {std::pair{"main", main_}, {"left", left_}, {"nav", nav_}}) expose(name, part);
    FRAME_probup::createOnFlag(*main_, "flag_probup", getSrcText("世界"), {kProbupKind});

    const double scale = UIManager::getBigScale();
    if (scale != 1) {
        const double view = engine::Director::viewSize().height;
        const double taller = std::floor(view / scale) - view;
        for (const char* tag : {"bg", "flag_list"}) {
            auto& box = left_->flag(tag);
            box.y -= taller;
            box.height += taller;
        }
        const auto bg = left_->component("bg");
        bg->setContentSize({bg->getContentSize().width, bg->getContentSize().height + taller});
    }
    left_->replaceLabelOnFlag("flag_abyss", {InfoDungeon::getAbyssMaxLevel()});
    list_ = left_->createListOnFlag<LIST_wild_spot>("flag_list");
    list_->setTapGroup();
    list_->addTap([this](const auto& tap) {
        if (const auto* spot = map_->getIconData(tap.data.first)) onSpotTap(*spot);
    });
    leftX_ = left_->getPosition().x;
    refreshLiuhai();

    nav_->button("bt_exit", [this] { exit(); });
    initGrowth();
    placeBard();
    initSpots();
    // The lesson's words leave the counters along the foot and what the markers write over their spots.
    POP_hint::keepClearOn(refOf(this), [this] {
        std::vector<engine::Rect> kept{nav_->component("bt_exit")->getScreenBox()};
        for (const Ref<ItemGrowth>& widget : growth_) kept.push_back(widget->getScreenBox());
        for (const Ref<COM_spot>& marker : markers_) {
            if (const std::optional<engine::Rect> plate = marker->plateOnScreen()) kept.push_back(*plate);
        }
        return kept;
    });
}

void FRAME_wild::initMap() {
    map_ = RouteMapView::create(*this, kMapDepth, InfoChapter::getWildMap(), "tower");
    map_->onTapTag = [this](const RouteMap::Icon& spot) { onSpotTap(spot); };
    // A spot near the edge of a narrow view keeps its name on the screen.
    map_->setScrollListener([this](engine::Vec2) {
        for (const auto& marker : markers_) marker->keepOverlayWithin(*map_);
    });
    component("mask")->setDepth(kMaskDepth);
    for (const char* tag : {"shade", "vignette"}) component(tag)->setDepth(kMaskDepth);
    component("mask")->setTouchHandler([this](const engine::Touch& touch) { return map_->onTouch(touch); });
    expose("map", map_);
}

void FRAME_wild::initGrowth() {
    int index = 0;
    for (const int itemID : GameConfig::item_growth_list) {
        ++index;
        const std::string flagName = "growth_" + std::to_string(index);
        if (!nav_->getFlagByTag(flagName)) continue;
        const auto widget = ItemGrowth::createOnFlag(*nav_, flagName, itemID, index);
        expose(flagName, widget);
        growth_.push_back(widget);
    }
}

void FRAME_wild::placeBard() {
    const auto strip = FRAME_main_bard::main_bard.lock();
    if (!strip || !nav_->getFlagByTag("growth_1")) return;
    strip->setDepth(kBardDepth);
    const auto covers = [&strip](const engine::Node& node) {
        const engine::Rect common = strip->component("bg")->getScreenBox().intersection(node.getScreenBox());
        return common.width > 0 && common.height > 0;
    };
    strip->refreshPosition(nav_->flag("growth_1").x);
    if (!covers(*left_->component("bg"))) return;
    const double exitX = nav_->component("bt_exit")->getScreenBox().x;
    strip->refreshPosition(exitX);
    // Left of the exit button over the growth widgets, it stands on the bar instead.
    if (std::ranges::any_of(growth_, [&](const auto& widget) { return covers(*widget); })) {
        strip->refreshPosition(exitX, nav_->component("nav_bg")->getScreenBox().height + kBardLift);
    }
}

void FRAME_wild::initSpots() {
    spots_.clear();
    markers_.clear();
    std::vector<std::pair<std::string, Spot>> stages;
    for (const Row& row : rowsOf("wild_spot")) {
        if (!isPlaced(row, *map_)) continue;
        Spot spot{.kind = Kind::STAGE, .csv = row};
        const int next = InfoWild::getCurrentStar(row.id()) + 1;
        if (const Row star = InfoWild::getSpotStarData(row.id(), next)) {
            spot.star = star;
            // A star is a run's stage or a defence stage, each with its level.
            const bool isDefence = star.isSet("td_id");
            spot.level =
                CsvParser::getCsvData(isDefence ? "td_stage" : "stage", star.integer(isDefence ? "td_id" : "stage_id"))
                    .integer("level");
            spot.openLevel = star.integer("open_abyss_level");
            stages.emplace_back(row.text("spot"), spot);
        }
        placeSpot(row.text("spot"), spot);
    }
    std::ranges::sort(stages, [](const auto& a, const auto& b) {
        return std::tuple(a.second.level, a.second.openLevel, a.second.csv.id()) <
               std::tuple(b.second.level, b.second.openLevel, b.second.csv.id());
    });
    std::vector<std::pair<std::string, Spot>> listed = stages;
    for (const auto& [sheet, kind] : {std::pair{"fishing_spot", Kind::FISHING}, {"tower_spot", Kind::TOWER}}) {
        for (const Row& row : rowsOf(sheet)) {
            if (!isPlaced(row, *map_)) continue;
            const Spot spot{.kind = kind, .csv = row};
            placeSpot(row.text("spot"), spot);
            listed.emplace_back(row.text("spot"), spot);
        }
    }
    list_->setItems(listed);
}

void FRAME_wild::placeSpot(const std::string& tag, Spot spot) {
    spots_[tag] = spot;
    const auto marker = make<COM_spot>(spot);
    map_->addToTag(marker, ScrollMap::LAYER::ICON, false, tag);
    // The marker stands on the tag with the middle of its foot, so that its model and name are over the spot.
    marker->setPositionX(marker->getPosition().x - marker->getContentSize().width / 2);
    expose("spot_" + tag, marker);
    markers_.push_back(marker);
    marker->keepOverlayWithin(*map_);
}

void FRAME_wild::onSpotTap(const RouteMap::Icon& icon) {
    const auto found = spots_.find(icon.tag);
    if (found == spots_.end()) return;
    const std::string tag = icon.tag;
    const engine::Vec2 at = *map_->getTagPosition(tag);
    const RouteMapView::Sector sector = RouteMapView::sectorOfSpot(*map_, icon);
    const engine::Vec2 target =
        found->second.kind == Kind::TOWER ? at + engine::Vec2{0, kTowerViewOffsetY} : at + sector.viewOffset;
    const engine::Vec2 from = map_->getCenter();
    RouteMapView::glideTo(*map_, target, [this, tag, sector, from] { openSpot(tag, sector.popOffset, from); });
}

void FRAME_wild::openSpot(const std::string& tag, engine::Vec2 popOffset, engine::Vec2 from) {
    const auto found = spots_.find(tag);
    if (found == spots_.end()) return;
    const Spot& spot = found->second;
    if (spot.kind == Kind::TOWER) return FRAME_tower_spot::open(spot.csv);
    // The view moved aside for the pop-up; once it is gone the map is seen as the player left it.
    auto glideBack = notify::safeFunc(this, [this, from] { RouteMapView::glideTo(*map_, from, [] {}); });
    if (spot.kind == Kind::FISHING) {
        return POP_fishing::open(spot.csv, popOffset, std::move(glideBack));
    }
    POP_spot::open(spot.csv, popOffset, std::move(glideBack));
}

void FRAME_wild::refresh() {}

void FRAME_wild::subscribe() {
    notify::safeRegister(this, UIManager::kLiuhaiChange, [this] { refreshLiuhai(); });
}

void FRAME_wild::refreshLiuhai() {
    const bool left = UIManager::getLiuhai() == "left";
    left_->setPositionX(leftX_ + (left ? UIManager::LIUHAI_WIDTH : 0));
}

void FRAME_wild::exit() {
    if (std::exchange(exiting_, true)) return;
    RouteMapView::fadeOut(refOf(this), [] { FRAME_wild::close(); });
}
