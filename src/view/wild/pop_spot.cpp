/*
 * Builds the pop-up of one spot from its row: name, picture, growth, and the next star with its
 * rewards and start button. initUI() fills the fixed parts, then showGrowth() and showStar()
 * choose between layout variants by showing and hiding tags. Starting a battle goes through
 * InfoWild, whose answer decides which scene is entered.
 */
#include "view/wild/pop_spot.h"

#include "engine/director.h"
#include "model/drop/drop_manager.h"
#include "model/dungeon/dungeon_maps.h"
#include "model/dungeon/dungeon_where.h"
#include "model/wild/info_wild.h"
#include "runtime/icon_manager.h"
#include "runtime/string_util.h"
#include "ui/pop_manager.h"
#include "view/common/floating_pop_up.h"
#include "view/common/item_lists.h"
#include "view/dungeon/dungeon_scene.h"
#include "view/td/td_scene.h"

namespace {

constexpr double kDescGrowsBy = 50;

// Joins two sets of numbered columns into one list, items first and growth rewards after them, so
// the list on screen keeps that order.
std::vector<rewardInfo> rewardsOf(const Row& star) {
    std::vector<rewardInfo> rewards;
    for (const ItemCount& item : itemCounts(star, "reward_id_", "reward_num_"))
        rewards.push_back(DropManager::convertDrop(DropType::ITEM, item));
    for (const ItemCount& growth : itemCounts(star, "growth_id_", "growth_num_"))
        rewards.push_back(DropManager::convertDrop(DropType::ITEM_GROWTH, growth));
    return rewards;
}

}

void POP_spot::open(const Row& csv, engine::Vec2 offset, Callback<void()> onClose) {
    const auto popUp = make<POP_spot>(csv);
    const engine::Size view = engine::Director::viewSize();
    // Centres the pop-up before shifting it: in a view 1000 wide, a pop-up 400 wide with offset.x
    // 50 stands at x 350.
    popUp->setPosition((view.width - popUp->width) / 2 + offset.x, (view.height - popUp->height) / 2 + offset.y);
    openFloating(popUp, {.onClose = std::move(onClose)});
}

POP_spot::POP_spot(Row csv) : UI_base("pop_spot", BIG_TYPE::POP), csv_(std::move(csv)) {}

void POP_spot::initUI() {
    blockTouches("bg");
    createLabelOnFlag("flag_name", csv_.text("name"));
    createIconOnFlag("flag_pic", "image/pic/wild/pic/" + csv_.text("pic") + ".png", {.fit = SCALE_TYPE::SMALL});
    showGrowth();
    showStar();
}

void POP_spot::showGrowth() {
    const auto growth = InfoWild::getSpotGrowth(csv_.id());
    // The table holds line breaks as a backslash followed by n; the label needs real ones.
    std::string desc = StringUtil::replaceAll(csv_.text("desc"), "\\n", "\n");
    if (!growth.hasGrowth) {
        // The row's text is drawn over the layout, not inside the row: it goes too.
        for (const char* tag : {"growth", "flag_growth", "flag_growth_icon"}) hide(tag);
        // The box takes over the hidden row's room: y drops by 50 and height grows by 50, so y +
        // height stays as it was. The label must be created after this, since it is placed by this
        // flag.
        auto& box = flag("flag_desc");
        box.y -= kDescGrowsBy;
        box.height += kDescGrowsBy;
    } else {
        if (growth.itemID)
            createIconOnFlag("flag_growth_icon", IconManager::getItemIcon(*growth.itemID), {.fit = SCALE_TYPE::SMALL});
        replaceLabelOnFlag("flag_growth", {growth.perHour});
    }
    createLabelOnFlag("flag_desc", desc);
}

void POP_spot::showStar() {
    // With 2 stars reached, the row of star 3 is looked up; if there is none, only the finished
    // state is shown.
    const int next = InfoWild::getCurrentStar(csv_.id()) + 1;
    const Row star = InfoWild::getSpotStarData(csv_.id(), next);
    const bool hasStar = static_cast<bool>(star);
    // This shows both start buttons and both locks together; the isOpen lines further down then
    // pick one state, so they must come after it.
    for (const char* tag : {"star_row", "flag_rewards", "bt_start", "bt_start_disabled", "lock_1", "lock_2"})
        show(tag, hasStar);
    show("finished", !hasStar);
    if (!hasStar) return;
    replaceLabelOnFlag("flag_star", {next});
    const auto rewards = createListOnFlag<RewardList>("flag_rewards");
    rewards->setAlwaysShowNumber(true);
    rewards->setItems(rewardsOf(star));
    const int needed = star.integer("open_abyss_level");
    const bool isOpen = needed <= InfoDungeon::getAbyssMaxLevel();
    show("bt_start", isOpen);
    show("bt_start_disabled", !isOpen);
    show("lock_1", !isOpen);
    show("lock_2", !isOpen);
    if (isOpen) {
        // The row is captured by value, because the local one is gone by the time of the tap.
        button("bt_start", [this, star] { start(star); });
    } else {
        replaceLabelOnFlag("lock_1", {needed});
    }
}

void POP_spot::start(const Row& star) {
    // The callback captures nothing, so it does not need the pop-up to be alive when the answer
    // comes. `kind` tells which alternative `entry` holds; std::get throws if the two disagree.
    InfoWild::spotBattle(csv_.id(), star.id(), [](InfoWild::BattleKind kind, const InfoWild::BattleEntry& entry) {
        if (kind == InfoWild::DUNGEON) {
            InfoDungeon::enterStage(std::get<proto::dungeonRun>(entry));
            return DungeonScene::enterDungeon(DungeonScene::ENTER_TYPE::NEW);
        }
        TdScene::enter(static_cast<int>(*std::get<proto::wildTdStage>(entry).td_id));
    });
}
