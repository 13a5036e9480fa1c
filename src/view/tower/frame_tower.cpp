/*
 * Shows the towers of one type in a list with a side panel for the selected one, and leads from
 * there into a room. `select` is the one place that changes the selection, and the panel is drawn
 * from it. Matching, creating and joining by code pass through `enter`, which checks the unlock,
 * holds a lock while a request is out and opens the lobby on success. Positions count from 1,
 * while `towers_` is indexed from 0.
 */
#include "view/tower/frame_tower.h"

#include "model/tower/info_tower.h"
#include "model/user/info_user.h"
#include "runtime/cookie.h"
#include "runtime/icon_manager.h"
#include "runtime/localization.h"
#include "runtime/manager_info.h"
#include "runtime/sheet_util.h"
#include "runtime/string_util.h"
#include "ui/alert.h"
#include "ui/list_of.h"
#include "ui/pop_manager.h"
#include "ui/pop_notice_input.h"
#include "view/common/item_lists.h"
#include "view/tower/frame_unified_room.h"

namespace {

constexpr double kTowerRow = 84;

// One cookie per tower type, so the choice in one type leaves the others alone.
std::string storedKey(int type) {
    return "index@tower_" + std::to_string(type);
}

}

/// The towers of the type, one of them selected.
class LIST_tower final : public ListOf<Row> {
public:
    explicit LIST_tower(const engine::Rect& box) : ListOf(box, {.cell = "cell_tower", .extent = kTowerRow}) {}

private:
    void onCellInit(UILayout& ui, const Item& tower, int) override {
        ui.createLabelOnFlag("flag_name", tower.text("name"));
        ui.replaceLabelOnFlag("flag_level", {tower.integer("level")});
        const bool isLocked = !InfoTower::isTowerOpening(tower.id());
        // Set for both states, so that filling a cell again with another tower leaves no old lock
        // on it.
        for (const char* tag : {"lock", "closed", "flag_unlock"}) ui.show(tag, isLocked);
        if (isLocked) ui.replaceLabelOnFlag("flag_unlock", {tower.integer("unlock_level")});
    }

    void onCellSelected(UILayout& ui, const Item&, bool selected, bool) override { ui.show("selected", selected); }
};

void FRAME_tower::open(const Row& csv) {
    PopManager::open(make<FRAME_tower>(csv));
}

FRAME_tower::FRAME_tower(Row csv) : UI_base("frame_tower", BIG_TYPE::POP), csv_(std::move(csv)) {}

void FRAME_tower::initUI() {
    blockTouches("bg");
    closeButton();
    createLabelOnFlag("flag_title", csv_.text("name"));
    towers_ = InfoTower::getTowerList(csv_.id());
    list_ = createListOnFlag<LIST_tower>("flag_list");
    list_->setSelectEnabled(true);
    list_->addTap([this](const auto& tap) { select(tap.index, true); });
    list_->setItems(towers_);
    // Must come before the first `select`, which draws into the panel.
    buildPanel();

    // The last unlocked tower, unless the player chose one before it.
    int position = 1;
    // With towers 1 to 3 unlocked the position becomes 3; a stored 2 then replaces it, while a
    // stored 5 is passed over. With none unlocked it stays at 1.
    for (int at = 1; at <= std::ssize(towers_); ++at) {
        if (InfoTower::isTowerOpening(towers_[at - 1].id())) position = at;
    }
    const int stored = Cookie::get(storedKey(csv_.id())).integer(0);
    if (stored >= 1 && stored < position) position = stored;
    // Without towers nothing is selected, and `shown_` stays empty for the other methods to test.
    if (!towers_.empty()) select(position, false);
}

void FRAME_tower::buildPanel() {
    panel_ = createUIOnFlag("flag_panel", "frame_tower_mini");
    rewards_ = panel_->createListOnFlag<RewardList>("flag_rewards");
    rewards_->setAlwaysShowNumber(true);
    panel_->button("bt_match", [this] {
        enter([](int tower, const auto& done, const auto& failed) { InfoTower::match(tower, done, failed); });
    });
    panel_->button("bt_create", [this] {
        enter([](int tower, const auto& done, const auto& failed) { InfoTower::create(tower, done, failed); });
    });
    panel_->button("bt_join", [this] {
        // Asked before the input opens, so that a locked tower gives its toast instead of a
        // request for a code.
        if (unlockedTower()) askCode();
    });
}

void FRAME_tower::refresh() {
    showPanel();
}

void FRAME_tower::subscribe() {
    ManagerInfo::onDataChange(this, InfoTower::kTopic, [this] { delayCall("refresh", [this] { refresh(); }); });
}

// A tap is remembered and animated; the first selection instead scrolls the list to its row and
// leaves the cookie untouched.
void FRAME_tower::select(int position, bool isTap) {
    list_->setSelectedIndex(position);
    if (!isTap) list_->scrollToIndex(position);
    if (isTap) Cookie::set(storedKey(csv_.id()), position);
    // A tap on the tower already shown has been stored by now, but the panel is neither redrawn
    // nor animated.
    if (shown_ == position) return;
    shown_ = position;
    showPanel();
    if (isTap) Style::switchEffect(panel_, true);
}

void FRAME_tower::showPanel() {
    const InfoTower::Times times = InfoTower::getRewardTimes(csv_.id());
    // The reward times belong to the type and not to a tower, so they are drawn even when nothing
    // is selected.
    panel_->replaceLabelOnFlag("flag_times", {times.left(), times.most},
                               times.left() <= 0 ? LabelStyle{.color = Style::colorDisabled} : LabelStyle{});
    if (!shown_) return;
    const Row& tower = towers_.at(*shown_ - 1);
    panel_->createLabelOnFlag("flag_name", tower.text("name"));
    if (tower.has("pic")) {
        panel_->createIconOnFlag("flag_pic", IconManager::getCampaignPic(tower.text("pic")),
                                 {.fit = SCALE_TYPE::SMALL});
    } else {
        // Takes away the picture that the tower selected before may have left.
        panel_->removeIconOnFlag("flag_pic");
    }
    std::vector<ItemCount> rewards;
    // Gathers the numbered reward columns of the row into pairs of id and number.
    for (const Row& reward : SheetUtil::getColumnList(tower, {"reward_id_", "reward_num_"}, {"id", "num"}))
        rewards.push_back({reward.id(), reward.integer64("num")});
    rewards_->setItems(rewards);
}

// Not a silent test: a locked tower opens the toast, so call it where the player has just asked
// for something. With no selection it returns nothing and shows nothing.
std::optional<Row> FRAME_tower::unlockedTower() const {
    if (!shown_) return std::nullopt;
    const Row& tower = towers_.at(*shown_ - 1);
    if (InfoTower::isTowerOpening(tower.id())) return tower;
    Alert::open(StringUtil::replace(getSrcText("深渊等级{1}解锁"), tower.integer("unlock_level")));
    return std::nullopt;
}

void FRAME_tower::enter(const Enter& request) {
    const std::optional<Row> tower = unlockedTower();
    // The unlock is checked first, so a locked tower shows its toast even while a request is out.
    // A second press during a request is dropped.
    if (!tower || isEntering_) return;
    isEntering_ = true;
    // Held by both callbacks, so the pop-up outlives its closing until the request lets go of
    // them, and the flag can still be written.
    const Ref<FRAME_tower> self = refOf(this);
    // A refusal only lets go of the lock: the connection has shown it.
    request(
        tower->id(),
        [self, tower = *tower](const proto::roomEnter& answer) {
            // Released before the lobby opens, so the buttons work again when the player comes
            // back.
            self->isEntering_ = false;
            self->openLobby(tower, answer);
        },
        [self](const std::string&) { self->isEntering_ = false; });
}

void FRAME_tower::askCode() {
    const auto confirm = safeFunc([this](const std::string& code) {
        // Tested again at the confirmation, since the state may have changed while the input was
        // open.
        if (isEntering_ || !unlockedTower()) return;
        const std::optional<std::int64_t> inst = InfoUser::decodeID(code);
        if (!inst) return Alert::open(getSrcText("房间不存在"));
        // Binds the decoded room to the call, which gives joining the same form as matching and
        // creating.
        enter([inst = *inst](int tower, const auto& done, const auto& failed) {
            InfoTower::join(tower, inst, done, failed);
        });
    });
    POP_notice_input::open(getSrcText("输入房间号"),
                           {.hintStr = getSrcText("大小写不敏感"), .defaultValue = "", .confirmFunc = confirm});
}

void FRAME_tower::openLobby(const Row& tower, const proto::roomEnter& answer) {
    FRAME_unified_room::open(tower, answer, true);
}
