/*
 * Lists the stages with their locks, shows the selected one in detail and starts a run in it.
 * InfoNaraka decides which stages are open, and the cells, the selection check and the tap handler
 * each ask it. showDetail fills the side with the area's figure, the rewards and the terrain, and
 * keeps the stage in shown_. The enter button reads shown_, so what is entered is the stage last
 * shown in detail.
 */
#include "view/naraka/frame_naraka.h"

#include "engine/action.h"
#include "model/dungeon/dungeon_maps.h"
#include "model/dungeon/dungeon_where.h"
#include "model/naraka/info_naraka.h"
#include "proto/dungeon.h"
#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "runtime/string_util.h"
#include "ui/alert.h"
#include "ui/list_of.h"
#include "ui/pop_manager.h"
#include "ui/style.h"
#include "view/common/item_lists.h"
#include "view/dungeon/dungeon_scene.h"
#include "world/clip/portrait_manager.h"

namespace {

constexpr double kStageRow = 110;
constexpr double kStageSpace = 5;
constexpr double kDimOpacity = 150;
constexpr double kFadeSeconds = 0.2;
/// The court's bosses are the abyss's largest figures: at this scale the whole head and the shoulders show, not only
/// the eyes.
constexpr double kMugshotScale = 1.5;
constexpr int kStandStartOpacity = 200;
constexpr int kMugshotDepth = 5;

Row areaOf(const Row& stage) {
    return CsvParser::getCsvData("abyss_area", stage.integer("abyss_area"));
}

// Reads the comma-separated ids in their order and skips empty pieces, so "12,,7" gives 12 and 7
// and an empty text gives none. A piece that does not start with a number makes std::stoi throw.
std::vector<int> displayItems(const Row& stage) {
    std::vector<int> ids;
    for (const std::string& id : StringUtil::split(stage.text("item_display"), ",")) {
        if (!id.empty()) ids.push_back(std::stoi(id));
    }
    return ids;
}

std::string itemNames(const Row& stage) {
    std::vector<std::string> names;
    for (const int id : displayItems(stage)) names.push_back(CsvParser::getCsvData("item", id).text("name"));
    return StringUtil::join(names, getSrcText("、"));
}

/// The terrain's name where the pack has a row for its key, else the key as the stage writes it.
std::string terrainName(const Row& stage) {
    const std::string key = stage.text("map_type");
    // An empty key is not looked up; the empty Row tests false, and the empty key itself is
    // returned.
    const Row terrain = key.empty() ? Row() : CsvParser::findCsvData("abyss_terrain", key);
    return terrain ? terrain.text("name") : key;
}

}

/// A stage: open, with its monster and rewards, or covered with what opens it. Only one is selected.
class LIST_naraka final : public ListOf<Row> {
public:
    explicit LIST_naraka(const engine::Rect& box)
        : ListOf(box,
                 {.cell = "cell_naraka", .extent = kStageRow, .topSpace = kStageSpace, .bottomSpace = kStageSpace}) {}

private:
    void onCellInit(UILayout& ui, const Item& stage, int) override {
        // A cell may have shown another stage before, so each branch removes the labels that
        // belong to the other, and the icon goes in both cases.
        const bool isOpen = InfoNaraka::isOpen(stage.id());
        ui.show("cover", !isOpen);
        ui.removePicOnFlag("flag_icon");
        if (!isOpen) {
            ui.removeLabelOnFlag("flag_name");
            ui.removeLabelOnFlag("flag_items");
            // A covered stage names its area in the lock text, in place of its own name and items.
            ui.replaceLabelOnFlag("flag_lock", {areaOf(stage).text("name")});
            return;
        }
        ui.removeLabelOnFlag("flag_lock");
        ui.createLabelOnFlag("flag_name", stage.text("name"));
        ui.createLabelOnFlag("flag_items", itemNames(stage), {.color = Style::font3});
        const UIFlag& face = ui.flag("flag_icon");
        const auto mugshot =
            PortraitManager::getMonsterMugshot(stage.integer("monster_display"), face.size(), {.scale = kMugshotScale});
        mugshot->setPosition(face.center());
        ui.createNodeOnFlag("flag_icon", mugshot, kMugshotDepth);
    }

    // The marker stays visible on unselected cells too, and its opacity tells them apart: 255 when
    // selected, 150 when not.
    void onCellSelected(UILayout& ui, const Item&, bool selected, bool isInit) override {
        ui.show("selected", true);
        const auto marker = ui.component("selected");
        // A fade still under way would go on changing the opacity against the new value.
        marker->stopAllActions();
        const double opacity = selected ? 255 : kDimOpacity;
        // A cell being set up takes its opacity at once; the fade is for later changes of
        // selection.
        if (isInit) return marker->setOpacity(opacity);
        marker->runAction(engine::action::fadeTo(kFadeSeconds, opacity));
    }
};

void FRAME_naraka::open(const Ref<Npc>&) {
    PopManager::open(make<FRAME_naraka>());
}

void FRAME_naraka::initUI() {
    blockTouches("bg");
    closeButton();
    list_ = createListOnFlag<LIST_naraka>("flag_list");
    list_->setTapGroup();
    list_->useHolder();
    list_->setSelectEnabled(true);
    // Refuses the selection of a closed stage and tells the player why, so the marker stays where
    // it was.
    list_->setSelectableCheck([](const Row& stage) {
        if (InfoNaraka::isOpen(stage.id())) return true;
        Alert::open(getSrcText("暂未开放#stage"));
        return false;
    });
    list_->addTap([this](const auto& tap) {
        // The tap handler asks again for itself, and without an alert, because the selection check
        // has already given one.
        if (InfoNaraka::isOpen(tap.data.id())) showDetail(tap.data);
    });
    const std::vector<Row> stages = InfoNaraka::getList();
    list_->setItems(stages);
    if (!stages.empty()) {
        // The list counts from 1, so this is stages.front(), whose detail is filled in the next
        // step. With no stages, shown_ stays empty and the enter button does nothing.
        list_->setSelectedIndex(1);
        showDetail(stages.front());
    }

    const InfoNaraka::Times times = InfoNaraka::getRewardTimes();
    // The pieces form one line such as "2/3" after the caption; the first number takes the
    // disabled colour once no times are left.
    createLabelGroupOnFlag(
        "flag_times",
        {GroupPiece(getSrcText("奖励次数 ")),
         GroupPiece(std::to_string(times.left), {.color = times.left > 0 ? Style::enableColor : Style::disableColor}),
         GroupPiece("/"), GroupPiece(std::to_string(times.most), {.color = Style::font3})});
    button("enter_pb", [this] { enter(); });
}

void FRAME_naraka::showDetail(const Row& stage) {
    shown_ = stage;
    const Row area = areaOf(stage);
    // Removed before the check, since an area without a "stand" would otherwise keep the figure of
    // the stage shown before.
    removeClippingOnFlag("stand_mask");
    if (area.isSet("stand")) {
        const auto stand = createClippingOnFlag("stand_mask", "naraka", area.text("stand")).inner;
        // Starts at 200 rather than 0, so a change of stage gives a short brightening and not a
        // blink.
        stand->setOpacity(kStandStartOpacity);
        stand->runAction(engine::action::fadeTo(kFadeSeconds, 255));
    }
    const auto rewards = createListOnFlag<RewardList>("flag_reward");
    std::vector<ItemCount> items;
    // The stage lists ids without amounts, so the count is given as 0.
    for (const int id : displayItems(stage)) items.push_back({id, 0});
    rewards->setItems(items);
    replaceLabelOnFlag("flag_map", {terrainName(stage)}, {.color = Style::font3});
    replaceLabelOnFlag("flag_depth", {InfoDungeon::getAbyssMaxLevel()}, {.color = Style::font3});
}

void FRAME_naraka::enter() {
    if (!shown_) return;
    // The callback captures nothing of this screen, so it does not need it to be open still. The
    // run goes into InfoDungeon before the scene is entered.
    InfoNaraka::enterStage(shown_.id(), [](const proto::dungeonRun& run) {
        InfoDungeon::enterStage(run);
        DungeonScene::enterDungeon(DungeonScene::ENTER_TYPE::NEW);
    });
}
