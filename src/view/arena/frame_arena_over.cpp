/*
 * Fills the two pop-ups that end a fight, a long one with divisions, points and rewards and a
 * short one with little more than an exit. Both choose their layout by win or loss in the
 * constructor and draw in initUI. The long one gets the old points from its caller and reads the
 * new ones from InfoArena, so the model must already hold the result when it opens.
 */
#include "view/arena/frame_arena_over.h"

#include "model/arena/info_arena.h"
#include "model/chat/online_chat.h"
#include "model/drop/drop_manager.h"
#include "ui/pop_manager.h"
#include "ui/style.h"
#include "view/arena/arena_show.h"
#include "view/common/item_lists.h"

namespace {

constexpr double kRiseOutline = 2;

std::string layoutOf(bool isWin, const char* win, const char* lose) {
    return isWin ? win : lose;
}

}

void FRAME_arena_over::open(bool isWin, Rewards rewards, int points, Callback<void()> onComplete) {
    const auto screen = make<FRAME_arena_over>(isWin, std::move(rewards), points, std::move(onComplete));
    // With the key turned off, the player leaves through bt_exit, so a caller's onComplete is not
    // skipped.
    screen->noCloseByKey = true;
    PopManager::open(screen, {.maskOpacity = 0});
}

FRAME_arena_over::FRAME_arena_over(bool isWin, Rewards rewards, int points, Callback<void()> onComplete)
    : UI_base(layoutOf(isWin, "frame_arena_win", "frame_arena_lose"), BIG_TYPE::POP), rewards_(std::move(rewards)),
      points_(points), onComplete_(std::move(onComplete)) {}

void FRAME_arena_over::initUI() {
    coverScreen();
    blockTouches("bg");
    showDivisions();
    showPoints();
    const auto record = InfoArena::getData();
    replaceLabelOnFlag("flag_combo", {record ? *record->combo : 0});
    show("label_reward", rewards_.has_value());
    // A present but empty reward list still counts as rewards: label_less goes and a list without
    // items is shown.
    if (rewards_) {
        hide("label_less");
        createListOnFlag<RewardList>("flag_reward")->setItems(DropManager::getRewardInfos(*rewards_));
    }
    button("bt_exit", [this] {
        // With a callback set, the pop-up does not close itself; that is left to the callback.
        if (onComplete_) return onComplete_();
        PopManager::closeTo(refOf(this));
    });
}

void FRAME_arena_over::showDivisions() {
    const int area = InfoArena::getMyArea();
    const Row before = InfoArena::getDivision(points_, area);
    const Row after = InfoArena::getDivision(InfoArena::selfPoints(), area);
    // Rows are compared by id, so a change of points inside one division shows a single emblem and
    // no arrow.
    const bool isSame = before.id() == after.id();
    show("arrow", !isSame);
    if (isSame) return ArenaShow::showDivision(*this, after, {"flag_division", "flag_icon", "flag_star"});
    ArenaShow::showDivision(*this, before, {"flag_division_1", "flag_icon_1", "flag_star_1"});
    ArenaShow::showDivision(*this, after, {"flag_division_2", "flag_icon_2", "flag_star_2"});
}

void FRAME_arena_over::showPoints() {
    const int now = InfoArena::selfPoints();
    const int change = now - points_;
    // With 1200 points before and 1185 now this gives "(-15)", the minus coming from to_string; no
    // change gives "(+0)", which keeps the plain style because only a gain is coloured.
    const std::string bracket = change >= 0 ? "(+" + std::to_string(change) + ")" : "(" + std::to_string(change) + ")";
    const LabelStyle rose{.color = Style::enableColor, .outline = kRiseOutline};
    createLabelGroupOnFlag(
        "flag_points", {GroupPiece(std::to_string(now) + " "), GroupPiece(bracket, change > 0 ? rose : LabelStyle{})},
        {.align = Style::center});
}

void FRAME_arena_over_s::open(bool isWin, Callback<void()> onComplete, OPEN_TYPE openType, Data data) {
    const auto screen = make<FRAME_arena_over_s>(isWin, std::move(onComplete), openType, data);
    screen->noCloseByKey = true;
    PopManager::open(screen, {.maskOpacity = 0});
}

FRAME_arena_over_s::FRAME_arena_over_s(bool isWin, Callback<void()> onComplete, OPEN_TYPE openType, Data data)
    : UI_base(openType == OPEN_TYPE::CHAT ? layoutOf(isWin, "frame_chat_win_s", "frame_chat_lose_s")
                                          : layoutOf(isWin, "frame_arena_win_s", "frame_arena_lose_s"),
              BIG_TYPE::POP),
      onComplete_(std::move(onComplete)), openType_(openType), data_(data) {}

void FRAME_arena_over_s::initUI() {
    coverScreen();
    blockTouches("bg");
    button("bt_exit", [this] { leave(); });
    if (openType_ != OPEN_TYPE::CHAT) return;
    // A refused like leaves the pop-up open, with its exit.
    button("bt_like", [this] { OnlineChat::battleLike(safeFunc([this] { leave(); })); });
}

// Shared by the exit and by a like that went through; as in the long form, a callback takes the
// place of closing.
void FRAME_arena_over_s::leave() {
    if (onComplete_) return onComplete_();
    PopManager::close();
}
