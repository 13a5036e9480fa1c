/*
 * Runs the guild boss map as a full screen that hides the world map and its HUD while it is open.
 * open() asks for the current data first and builds the screen only if the step in the reply
 * allows it. initUI() then sets up the navigation bar, the scrolling map and the spot markers, in
 * that order, as each step uses the ones before. Later changes in InfoUnion redraw only the bar
 * with guild, chests and challenge times. A tap on a spot glides the map there and then opens the
 * pop-up for that boss or stage.
 */
#include "view/union/pve_map.h"

#include "engine/director.h"
#include "engine/sprite.h"
#include "model/abyss/info_abyss_pass.h"
#include "model/drop/drop_manager.h"
#include "model/guide/info_guide.h"
#include "model/item/item_count.h"
#include "model/union/info_union.h"
#include "model/vars/info_vars.h"
#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "runtime/manager_info.h"
#include "runtime/notify.h"
#include "runtime/refresh_manager.h"
#include "runtime/sheet_util.h"
#include "runtime/sound.h"
#include "runtime/string_util.h"
#include "runtime/time.h"
#include "ui/alert.h"
#include "ui/layer_config.h"
#include "ui/pop_mask.h"
#include "ui/scroll_map.h"
#include "ui/style.h"
#include "ui/ui_manager.h"
#include "view/common/frame_reward_preview.h"
#include "view/common/pop_reward.h"
#include "view/common/route_map_view.h"
#include "view/common/union_flag.h"
#include "view/hud/frame_main_bard.h"
#include "view/hud/map_hud.h"
#include "view/union/pve_hint.h"
#include "view/union/pve_ranking.h"
#include "view/union/pve_spot.h"
#include "world/map/map.h"
#include "world/unit/unit.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// The one open screen, reached through open(), close() and ui(). It is weak, so the scene alone
// decides how long the screen lives.
Weak<FRAME_union_pve> opened;

constexpr double kMaskOpenFrames = 30;
// The map lies lowest, the touch mask just above it and the bar on top, so the bar's buttons stay
// above the mask that catches touches for the map.
constexpr int kNavDepth = 1000;
constexpr int kMapDepth = -2;
constexpr int kMaskDepth = -1;
constexpr int kShadeLayer = 100;
constexpr int kSpotLayer = 200;
/// The shade and the vignette follow the view centre, this far above it.
constexpr double kShadeRaise = 50;
// Shade and vignette are flattened to this ratio: a shade scaled 150 across is scaled 92.7 in
// height.
constexpr double kGoldenRatio = 0.618;
constexpr double kShadeScale = 150;
constexpr double kShadeOpacity = 50;
constexpr double kVignetteScale = 22.5;
constexpr double kVignetteOpacity = 120;
/// The shadow's picture is this wide at scale 1.
constexpr double kShadowWidth = 96;
constexpr double kStageLabelMin = 160;
constexpr double kStageLabelPad = 50;
constexpr double kBossLabelMin = 180;
constexpr double kBossLabelPad = 20;
constexpr double kTimesSize = 24;
/// Between the top of a spot's model and its label.
constexpr double kLabelGap = 4;
constexpr double kHintGap = 20;
constexpr double kBardLeft = 170;
constexpr double kBardLow = 45;
constexpr double kBardOnBar = 90;

// The texts carry a line break as the two characters backslash and n; this turns them into real
// breaks.
std::string lineBreaks(const std::string& text) {
    return StringUtil::replaceAll(text, "\\n", "\n");
}

// Without guild boss data both flags stay false, so the chests still appear, as not yet reached.
struct ChestRow {
    Row row;
    bool reached = false;
    bool claimed = false;
};

/// The rows of "gwar_achieve_reward" in id order, each against the member's points and claimed bits.
std::vector<ChestRow> chestRows() {
    const auto data = InfoUnion::getPveData();
    std::vector<ChestRow> rows;
    int bit = 0;
    for (const Row& row : CsvParser::getCsvList("gwar_achieve_reward")) {
        ChestRow& chest = rows.emplace_back(ChestRow{.row = row});
        if (data) {
            chest.reached = data->active_point >= row.integer64("point");
            // The bit is the row's place in the list, not its id: a flag value of 5 marks the
            // first and third chests as claimed. The counter therefore has to advance for every
            // row.
            chest.claimed = ((*data->active_reward_flag >> bit) & 1) != 0;
        }
        ++bit;
    }
    return rows;
}

std::vector<rewardInfo> rewardsOf(const Row& row) {
    std::vector<rewardInfo> rewards;
    for (const ItemCount& item : itemCounts(row, "reward_id_", "reward_num_"))
        rewards.push_back(DropManager::convertDrop(DropType::ITEM, item));
    return rewards;
}

/// Claims the ids from `next` on, each once the previous reply is in, and shows what all of them gave in one pop-up.
/// A failed claim ends the chain; what the earlier claims gave is still shown, and the chests are told to refresh.
void claimFrom(std::shared_ptr<const std::vector<int>> ids, std::size_t next,
               std::shared_ptr<std::vector<proto::serverReward>> gained) {
    // Ends the chain on success and on failure alike. The change is announced even if nothing was
    // gained, but the pop-up needs at least one reward.
    const auto finish = [gained] {
        notify::dispatch(InfoAbyssPass::kCampaignChanged);
        if (!gained->empty()) POP_reward::openMixed(*gained, {}, getSrcText("获得奖励"), true);
    };
    if (next >= ids->size()) return finish();
    // The shared lists live on from reply to reply. For ids 3, 4 and 5 with a failure at 4, the
    // rewards of 3 are shown and 5 is never requested.
    InfoUnion::getActiveReward((*ids)[next],
                               [ids, next, gained](const auto& reply) {
                                   gained->insert(gained->end(), reply.rewards->begin(), reply.rewards->end());
                                   claimFrom(ids, next + 1, gained);
                               },
                               [finish](const std::string&) { finish(); });
}

}

Ref<Unit> makePveModel(const Row& row) {
    const auto unit = make<Unit>();
    if (row.isSet("model")) unit->load(row.text("model"));
    // Layers 1 to 10 take the row's values and lose what it does not give.
    unit->setExtraAvatar(Unit::avatarColumns(row));
    return unit;
}

// ---- A spot

COM_pve_spot::COM_pve_spot(PveSpotData spot, engine::Vec2 tagPoint, engine::Size mapSize)
    : UILayout("wild_spot"), spot_(std::move(spot)), tagPoint_(tagPoint), mapSize_(mapSize) {}

void COM_pve_spot::setUp() {
    UILayout::setUp();
    // The model is built before the label, because the label's height is taken from modelSize_,
    // which is set only here.
    if (spot_.csv.isSet("model")) {
        const auto model = makePveModel(spot_.csv);
        model->selfUpdate();
        model->setAction("idle");
        // Spots in the left half of the map get angle 0, those at the middle or right of it a
        // quarter turn: on a map 2000 wide, x 600 gives 0 and x 1000 gives pi / 2.
        model->setAngle(tagPoint_.x < mapSize_.width / 2 ? 0 : std::numbers::pi / 2);
        model->setScale(spot_.csv.number("scale", 1));
        const auto shadow = make<engine::Sprite>("#map_assets_shadow");
        // Fits the shadow to the model's width: a model 144 wide gives a scale of 1.5.
        shadow->setScale(model->width / kShadowWidth);
        model->addChild(shadow, -1);
        model->setPosition(flag("flag_model").width / 2, 0);
        createNodeOnFlag("flag_model", model);
        modelSize_ = {model->width, model->height};
    }
    if (spot_.type == PveSpotData::BOSS) return showBossLabel();
    showStageLabel();
}

void COM_pve_spot::showStageLabel() {
    const bool cleared = spot_.stage().pass_flag > 0;
    const auto label = createUIOnFlag("flag_overlay", cleared ? "spot_pve_fin" : "spot_pve");
    const auto name = label->replaceLabelOnFlag(
        "flag_name", {spot_.csv.integer("quality"), POP_pve_spot::getLevel(spot_.csv)}, {.fit = Style::Fit::None});
    const auto star = label->component("star");
    // Puts the star directly left of the name, whose x is its centre: with the name at 80 and 60
    // wide and a star 20 wide, the star's x is 80 - 30 - 10 = 40. If no label was made, the flag's
    // centre stands in with width 0.
    const double width = name ? name->width : 0;
    const double centre = name ? name->x : label->flag("flag_name").center().x;
    star->setPositionX(centre - width / 2 - star->width / 2);
    // The background grows with the name but keeps a minimum: a name 100 wide stays at 160, one
    // 130 wide gets 180.
    label->component("bg")->setSize(std::max(kStageLabelMin, width + kStageLabelPad), {}, true);
    standOverModel(*label);
    expose("label", label);
}

void COM_pve_spot::showBossLabel() {
    const auto label = createUIOnFlag("flag_overlay", "spot_pve_boss");
    Ref<PlacedLabel> name;
    // The index is the boss's place in the server's list, counted from 1. A boss outside its time
    // gets a greyed text and no remaining times.
    if (InfoUnion::isBossOpen(spot_.index)) {
        name = label->createLabelOnFlag("flag_name", getSrcText("仅限公会挑战"), {.fit = Style::Fit::None});
        label->replaceLabelOnFlag("flag_times", {InfoUnion::getBossTimes()});
    } else {
        name = label->createLabelOnFlag("flag_name", getSrcText("不在开放时间内"),
                                        {.color = Style::colorDisabled, .fit = Style::Fit::None});
        label->removeLabelOnFlag("flag_times");
    }
    const double width = name ? name->width : 0;
    label->component("bg")->setSize(std::max(kBossLabelMin, width + kBossLabelPad), {}, true);
    standOverModel(*label);
    expose("label", label);
}

void COM_pve_spot::standOverModel(UILayout& label) const {
    // Without a model the label stays where the layout put it.
    if (modelSize_.height <= 0) return;
    const UIFlag& model = flag("flag_model");
    label.setPositionY(model.y + modelSize_.height + kLabelGap);
}

// Tests the box that rises from the tag, in file coordinates where y grows downward. For a model
// 80 wide and 120 high at (500, 300), x from 460 to 540 and y from 180 to just under 300 hit. A
// spot of height 0 is never hit.
bool COM_pve_spot::hits(engine::Vec2 filePoint) const {
    const double above = tagPoint_.y - filePoint.y;
    return above > 0 && above <= modelSize_.height && std::abs(filePoint.x - tagPoint_.x) <= modelSize_.width / 2;
}

// ---- The screen

void FRAME_union_pve::open(OnSuccess onSuccess, OnError onFailure) {
    InfoUnion::pveQuery(
        [onSuccess, onFailure](const proto::union_pve_query::Reply& reply) {
            // A step that is not open counts as a failure with an empty error, and a screen
            // already open is left as it is.
            if (!InfoUnion::checkPveOpen(static_cast<int>(*reply.step))) return onFailure({});
            Sound::playMusic("overworld");
            // The old screen has to go before the new one's onOpen(): closing it shows the world
            // map and HUD again, which the new screen then hides.
            close();
            const auto screen = make<FRAME_union_pve>();
            opened = screen;
            screen->onOpen();
            LayerConfig::addToScene(screen, LayerConfig::mainUI);
            onSuccess();
        },
        onFailure);
}

void FRAME_union_pve::close() {
    // The locked reference keeps the screen alive until removeFromParent() has returned.
    const auto screen = opened.lock();
    if (!screen) return;
    screen->onClose();
    screen->removeFromParent();
}

Ref<FRAME_union_pve> FRAME_union_pve::ui() {
    return opened.lock();
}

FRAME_union_pve::FRAME_union_pve() : UI_base("frame_union_pve", BIG_TYPE::FULL) {}

void FRAME_union_pve::onOpen() {
    if (const auto map = Map::current.lock()) map->setVisible(false);
    if (const auto hud = MapHud::current.lock()) hud->setVisible(false);
}

// Undoes onOpen() and takes the route map off its parent. map_ is null if initUI() has not run
// yet.
void FRAME_union_pve::onClose() {
    if (const auto map = Map::current.lock()) map->setVisible(true);
    if (const auto hud = MapHud::current.lock()) hud->setVisible(true);
    if (map_) map_->removeFromParent();
}

void FRAME_union_pve::onExit() {
    // Clears the pointer only if it still means this screen, so a late exit cannot drop a newer
    // one.
    if (opened.lock().get() == this) opened = {};
    UI_base::onExit();
}

void FRAME_union_pve::initUI() {
    initNav();
    component("mask")->setDepth(kMaskDepth);
    // The mask is invisible and serves only to catch touches, which its handler passes on to the
    // map.
    blockTouches("mask")->setOpacity(0);
    component("mask")->setTouchHandler([this](const engine::Touch& touch) {
        // Each new touch changes the glide number, which cancels a pop-up still waiting for its
        // glide to end.
        if (touch.phase == engine::TouchPhase::Began) ++glide_;
        return map_->onTouch(touch);
    });
    POP_mask::open(kMaskOpenFrames, 0, {.fromOpacity = 255});
    nav_->button("bt_active", [this] { claimRewards(); });
    // The greyed button still answers a tap, telling apart chests that are all claimed from none
    // being ready.
    nav_->button("bt_active_disabled", [] {
        const auto rows = chestRows();
        const bool allClaimed = std::ranges::all_of(rows, [](const ChestRow& chest) { return chest.claimed; });
        Alert::open(getSrcText(allClaimed ? "奖励已全部领取完" : "没有可领取的奖励"));
    });
    nav_->button("bt_ranking", [] { FRAME_pve_boss_ranking::open({}); });
    nav_->button("hint", [] { FRAME_union_pve_hint::open(); });
    nav_->button("bt_exit", [this] { exit(); });
    for (const char* tag : {"bt_active", "bt_active_disabled"}) {
        const auto claim = nav_->component(tag);
        // Breaks can be replaced only where the layout gives the button a text; the label is then
        // built anew from it.
        if (!claim->text) continue;
        claim->text = lineBreaks(*claim->text);
        claim->resetLabel();
    }
    placeBard();
    // The spots read the map's size and its tagged icons, so the map must exist first.
    initMap();
    initSpots();
    if (InfoGuide::isFin()) InfoVars::set("scene", 2);
    refreshNav();
}

void FRAME_union_pve::initNav() {
    nav_ = UIManager::getUI("frame_union_pve_nav", BIG_TYPE::BOTTOM);
    addChild(nav_, kNavDepth);
    expose("nav", nav_);
    nav_->widgetOnFlag<UnionFlag>("flag_flag");
    nav_->blockTouches("bg_active");
    nav_->blockTouches("bg_union");
}

void FRAME_union_pve::placeBard() {
    const auto strip = FRAME_main_bard::main_bard.lock();
    if (!strip) return;
    const double scale = strip->getScale();
    // At any scale but 1 the strip goes to a fixed place, scaled with it: 0.8 gives (136, 36).
    if (scale != 1) return strip->setPosition(kBardLeft * scale, kBardLow * scale);
    const auto bg = nav_->component("bg_union")->getScreenBox();
    const FRAME_main_bard::Place place = strip->getX(bg.x);
    const double viewWidth = engine::Director::viewSize().width;
    // place.x is the strip's centre measured from the middle of the view, so this tests whether
    // its left edge leaves the screen. With a view 1000 wide, a strip 300 wide and x -400, the
    // edge is at -50. For a bar background from 100 to 600 the strip then gets x -50 and covers
    // 300 to 600, flush with the background's right end.
    if (place.x + viewWidth / 2 - place.width / 2 < 0) {
        strip->setPosition(bg.x + bg.width - viewWidth / 2 - place.width / 2, kBardOnBar);
        return;
    }
    strip->refreshPosition(bg.x);
}

void FRAME_union_pve::initMap() {
    map_ = RouteMapView::create(*this, kMapDepth, "union_pve", "boss_3");
    const auto shade = make<engine::Sprite>("#map_assets_black");
    shade->setScaleX(kShadeScale);
    shade->setScaleY(kShadeScale * kGoldenRatio);
    shade->setOpacity(kShadeOpacity);
    const auto vignette = make<engine::Sprite>("#map_assets_map_mask");
    vignette->setScaleX(kVignetteScale);
    vignette->setScaleY(kVignetteScale * kGoldenRatio);
    vignette->setColor(Style::black);
    vignette->setOpacity(kVignetteOpacity);
    const engine::Vec2 centre = map_->getCenter();
    for (const auto& sprite : {shade, vignette}) {
        map_->addToContainer(sprite, kShadeLayer, true, centre + engine::Vec2{0, kShadeRaise});
    }
    // The map keeps the listener, so weak pointers stop it from holding sprites that are gone.
    const std::vector<Weak<engine::Sprite>> followers{shade, vignette};
    map_->setScrollListener([followers](engine::Vec2 at) {
        for (const auto& weak : followers) {
            if (const auto sprite = weak.lock()) sprite->setPosition(at + engine::Vec2{0, kShadeRaise});
        }
    });
    map_->onTapTag = [this](const RouteMap::Icon& spot) { onSpotTap(spot); };
    expose("map", map_);
}

void FRAME_union_pve::initSpots() {
    spotMap_.clear();
    const auto data = InfoUnion::getPveData();
    if (!data) return;
    std::vector<std::pair<std::string, PveSpotData>> spots;
    int index = 0;
    for (const proto::unionPveBoss& boss : *data->boss_stage_info) {
        // Counts every boss, also one that gets no marker below, so the index still matches the
        // server's list.
        ++index;
        const Row row = CsvParser::findCsvData("gwar_boss", boss.stage_id);
        spots.emplace_back("boss_" + std::to_string(index),
                           PveSpotData{.type = PveSpotData::BOSS, .csv = row, .info = boss, .index = index});
    }
    std::map<int, int> perQuality;
    index = 0;
    for (const proto::unionPveStage& stage : *data->normal_stage_info) {
        ++index;
        const Row row = CsvParser::findCsvData("gwar_stage", stage.stage_id);
        // A stage without a table row is skipped before it takes a number in its quality, though
        // it has used up its index.
        if (!row) continue;
        const int quality = row.integer("quality");
        // Stages are numbered within their quality: qualities 1, 1, 2, 1 give the tags stage_1_1,
        // stage_1_2, stage_2_1 and stage_1_3.
        const int k = ++perQuality[quality];
        spots.emplace_back("stage_" + std::to_string(quality) + "_" + std::to_string(k),
                           PveSpotData{.type = PveSpotData::NORMAL, .csv = row, .info = stage, .index = index});
    }
    const engine::Size mapSize = map_->getMapSize();
    for (auto& [tag, spot] : spots) {
        RouteMap::Icon* icon = map_->getIconData(tag);
        // A spot needs both a tag of that name on the map and a table row; otherwise it gets
        // neither a marker nor an entry in spotMap_.
        if (!icon || !spot.csv) continue;
        const auto marker = make<COM_pve_spot>(spot, icon->position, mapSize);
        map_->addToTag(marker, kSpotLayer, false, tag);
        // The marker stands on the tag with the middle of its foot.
        marker->setPositionX(marker->getPosition().x - marker->getContentSize().width / 2);
        // Replaces the icon's touch test with the model's box. The map's icon holds the marker
        // weakly, and with the marker gone nothing is hit.
        icon->checkTouch = [weak = Weak<COM_pve_spot>(marker)](engine::Vec2 point) {
            const auto spotMarker = weak.lock();
            return spotMarker && spotMarker->hits(point);
        };
        expose("spot_" + tag, marker);
        // The marker already has its own copy, so the spot can be moved away here, as the last
        // step that uses it.
        spotMap_.emplace(tag, std::move(spot));
    }
}

void FRAME_union_pve::subscribe() {
    // Only the bar follows the data. The markers are built once in initUI() and keep the stage
    // data of that moment.
    ManagerInfo::onDataChange(this, InfoUnion::kTopic, [this] { refreshNav(); });
}

void FRAME_union_pve::refreshNav() {
    showGuild();
    showChests();
    showTimes();
}

void FRAME_union_pve::showGuild() {
    const auto flag = nav_->widgetOnFlag<UnionFlag>("flag_flag");
    const bool hasUnion = InfoUnion::hasUnion();
    nav_->show("label_no_union_1", !hasUnion);
    nav_->show("support_bar", hasUnion);
    nav_->show("support_bar_bg", hasUnion);
    // Without a guild, the name, the points and the flag are cleared, as the same bar may have
    // shown a guild before.
    if (!hasUnion) {
        nav_->removeLabelOnFlag("flag_union_name");
        nav_->removeLabelOnFlag("flag_support");
        flag->setFlag({});
        return;
    }
    const auto data = InfoUnion::getPveData();
    const auto info = InfoUnion::getUnionInfo();
    const int most = InfoUnion::pveSupportMax();
    // Points above the maximum show as full: 1200 of 1000 reads 1000 of 1000. The inner max keeps
    // the upper bound from falling below 0, which std::clamp requires.
    const std::int64_t current = std::clamp<std::int64_t>(data ? *data->union_support_point : 0, 0, std::max(0, most));
    nav_->replaceLabelOnFlag("flag_union_name", {*info->union_name, current, most}, Style::getFontLang(info->lang));
    nav_->replaceLabelOnFlag("flag_support", {std::max<std::int64_t>(0, data ? *data->support_point : 0)});
    nav_->createBarByTag("support_bar");
    // A maximum of 0 gives an empty bar instead of a division by zero.
    nav_->setBarProgressByTag("support_bar", most > 0 ? static_cast<double>(current) / most : 0);
    flag->setFlag(InfoUnion::flagOf(info->union_icon));
}

void FRAME_union_pve::showChests() {
    const auto strip = nav_->getFlagByTag("flag_active");
    // The whole row of chests is built anew on each refresh, so the old node must leave the bar
    // first.
    if (chests_) chests_->removeFromParent();
    chests_ = make<engine::Node>();
    chests_->setPosition(strip->x, strip->y);
    nav_->addChild(chests_, kListDepth);
    const auto& chests = chests_;
    const std::vector<ChestRow> rows = chestRows();
    const auto count = static_cast<double>(std::max<std::size_t>(1, rows.size()));
    std::vector<Ref<UILayout>> placed;
    int position = 0;
    for (const ChestRow& chest : rows) {
        const auto cell = UIManager::getUI("com_pve_active");
        // Spreads the chests evenly from the strip's left end: four on a strip 600 wide stand at
        // 0, 150, 300 and 450.
        cell->setPosition(strip->width / count * position, 0);
        chests->addChild(cell);
        cell->show("bar", chest.reached);
        const int picture = std::clamp(chest.row.integer("chest_index"), 1, 3);
        for (int n = 1; n <= 3; ++n) {
            const auto chestPic = cell->component("chest_" + std::to_string(n));
            chestPic->setVisible(n == picture);
            // Frame 1 is a chest not reached, 2 one ready to claim, 3 one claimed. Claimed is
            // tested first, so it wins over reached.
            chestPic->setFrame(chest.claimed ? 3 : chest.reached ? 2 : 1);
        }
        // The button's handler outlives this function's list, so it captures copies of the row and
        // the flag.
        const Row row = chest.row;
        const bool claimed = chest.claimed;
        cell->button("bg",
                     [row, claimed] {
                         FRAME_reward_preview::open(
                             {{.label = getSrcText(claimed ? "已获得奖励" : "奖励预览"), .arr = rewardsOf(row)}});
                     })
            ->setTapGroup("button_click");
        placed.push_back(cell);
        ++position;
    }
    nav_->expose("chests", placed);
    const bool claimable =
        std::ranges::any_of(rows, [](const ChestRow& chest) { return chest.reached && !chest.claimed; });
    // Exactly one of the two buttons shows: the active one as soon as a single chest is reached
    // and unclaimed.
    nav_->show("bt_active", claimable);
    nav_->show("bt_active_disabled", !claimable);
}

void FRAME_union_pve::showTimes() {
    const auto data = InfoUnion::getPveData();
    std::int64_t used = data ? std::max<std::int64_t>(0, data->challenge_times) : 0;
    // The stored count belongs to the time of the last challenge. Once a refresh has passed since
    // then it no longer counts, and all challenges are free again.
    if (data && RefreshManager::checkTimePassed(RefreshManager::TYPE::UNION_PVE_REFRESH_CHALLENGE_TIMES, Time::now(),
                                                static_cast<double>(*data->last_challenge_time))) {
        used = 0;
    }
    // Never falls below zero: a limit of 3 with 5 used shows 0.
    const std::int64_t left = std::max<std::int64_t>(0, InfoUnion::getConfig("union_pve_times").integer64() - used);
    const auto label = nav_->replaceLabelOnFlag("flag_times", {left}, {.size = kTimesSize, .fit = Style::Fit::None});
    if (!label) return;
    const auto hint = nav_->component("hint");
    const engine::Rect labelBox = label->getScreenBox();
    const engine::Rect hintBox = hint->getScreenBox();
    // Screen boxes are scaled, positions are not, so the scale is taken from the hint itself, or
    // is 1 if its box has no width.
    const double scale = hintBox.width > 0 ? hintBox.width / hint->width : 1;
    // Moves the hint so that it ends one gap left of the number. At scale 0.5, with the label at
    // 300 and the hint from 200 to 240, the shift is 300 - 10 - 240 = 50 on screen, which is 100
    // in the hint's own units.
    const double shift = labelBox.x - kHintGap * scale - (hintBox.x + hintBox.width);
    hint->setPositionX(hint->getPosition().x + shift / scale);
}

void FRAME_union_pve::claimRewards() {
    std::vector<int> ids;
    // Reads the chests afresh, since the data may have changed after the button was drawn; hence
    // also the check for an empty list.
    for (const ChestRow& chest : chestRows()) {
        if (chest.reached && !chest.claimed) ids.push_back(chest.row.id());
    }
    if (ids.empty()) return Alert::open(getSrcText("没有可领取的奖励"));
    claimFrom(std::make_shared<const std::vector<int>>(std::move(ids)), 0,
              std::make_shared<std::vector<proto::serverReward>>());
}

void FRAME_union_pve::onSpotTap(const RouteMap::Icon& icon) {
    const auto found = spotMap_.find(icon.tag);
    if (found == spotMap_.end()) return;
    // The pop-up opens after the glide, so the tag is copied rather than read later through the
    // icon's reference.
    const std::string tag = icon.tag;
    const auto [popOffset, viewOffset] = RouteMapView::sectorOfSpot(*map_, icon);
    // Icons measure y from the top and the glide target from the bottom: on a map 1000 high, y 300
    // becomes 700 before the offset is added.
    const engine::Vec2 target{icon.position.x + viewOffset.x,
                              map_->getMapSize().height - icon.position.y + viewOffset.y};
    // A new touch on the map cancels the glide before its pop-up opens.
    const int glide = ++glide_;
    // If this glide is number 5 and a touch raises glide_ to 6, the callback finds them unequal
    // and opens nothing.
    RouteMapView::glideTo(*map_, target, [this, tag, popOffset, glide] {
        if (glide == glide_) openSpot(tag, popOffset);
    });
}

void FRAME_union_pve::openSpot(const std::string& tag, engine::Vec2 popOffset) {
    const auto found = spotMap_.find(tag);
    if (found == spotMap_.end()) return;
    if (found->second.type == PveSpotData::BOSS) return POP_pve_spot_boss::open(found->second, popOffset);
    POP_pve_spot::open(found->second, popOffset);
}

void FRAME_union_pve::exit() {
    // Lets only the first call through, so further taps during the fade do not start a second one.
    if (std::exchange(exiting_, true)) return;
    // The strong reference keeps the screen alive until the fade ends. Only then do the world map
    // and HUD come back and the screen leave the scene.
    const auto self = refOf(this);
    RouteMapView::fadeOut(self, [self] {
        self->onClose();
        self->removeFromParent();
    });
}
