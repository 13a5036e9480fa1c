/*
 * Lists an activity's targets under a first row that holds the award for completing them, and
 * claims that award. `refresh` makes the rows, gives the list the activity and type, and only then
 * sets the rows, since filling a cell reads counts and claim states by those two values. The list
 * has one tap handler, which works out from the tap's position whether the claim button or a
 * reward slot was meant. A change in the model's topic runs `refresh` again, which also brings the
 * award's new state after a claim.
 */
#include "view/actv/frame_actv_achieve.h"

#include "model/actv/info_actv.h"
#include "model/actv/info_actv_achieve.h"
#include "model/drop/drop_manager.h"
#include "runtime/csv_parser.h"
#include "runtime/game_config.h"
#include "runtime/icon_manager.h"
#include "runtime/localization.h"
#include "runtime/manager_info.h"
#include "runtime/string_util.h"
#include "ui/alert.h"
#include "ui/list_of.h"
#include "ui/style.h"
#include "ui/ui_manager.h"
#include "view/actv/actv_picture.h"
#include "view/common/drop_slot.h"
#include "view/common/pop_reward.h"

#include <algorithm>
#include <variant>

using Localization::getSrcText;

namespace {

constexpr double kCellHeight = 110;
constexpr double kListEnds = 5;
constexpr double kSlotGap = 10;
constexpr double kPictureOpacity = 60;

using Award = ActvAchieveAward;
using Item = ActvAchieveRow;

// The slot and the detail popup both take their drop from here, so a tap opens the same item that
// the slot shows.
rewardInfo itemOf(const proto::actvAchieveItem& entry) {
    return {DropType::ITEM, ItemCount{static_cast<int>(*entry.id), entry.num}};
}

}

/// The award's cell first, then a cell for each target.
class LIST_actv_achieve final : public ListOf<Item> {
public:
    explicit LIST_actv_achieve(const engine::Rect& box)
        : ListOf(
              box,
              {.cell = "cell_actv_achieve", .extent = kCellHeight, .topSpace = kListEnds, .bottomSpace = kListEnds}) {}

    void setActv(int actvID, int actvType) {
        actvID_ = actvID;
        actvType_ = actvType;
    }

private:
    // What earlier fills have put into a cell, kept in the cell's attachment so that the next fill
    // can reuse or remove it.
    struct Made {
        bool bar = false;
        std::vector<Ref<DropSlot>> rewards;
    };

    std::string getCellName(int index) override {
        return std::holds_alternative<Award>(getData(index)) ? "cell_actv_achieve_first" : "cell_actv_achieve";
    }

    void onCellInit(UILayout& ui, const Item& item, int) override {
        auto& made = ui.attachment<Made>();
        if (const auto* award = std::get_if<Award>(&item)) return showAward(ui, made, *award);
        const auto& target = std::get<proto::actvAchieveItem>(item);
        // The table may lack the target: its name and description are then blank, while its icon
        // and progress are still shown.
        const Row row = CsvParser::findCsvData("actv_achieve", *target.id);
        ui.createIconOnFlag("flag_icon", IconManager::getActvAchieveIcon(*target.id));
        ui.createLabelOnFlag("flag_name", row ? row.text("name") : std::string());
        ui.createLabelOnFlag("flag_desc", row ? row.text("desc") : std::string());
        const std::int64_t num = target.num;
        // Keeps the count between 0 and the goal: 14 of 10 reads as 10 of 10. The inner `max`
        // lifts a negative goal to 0 for the bound, because `std::clamp` needs a lower bound that
        // does not exceed the upper one.
        const std::int64_t count = std::clamp<std::int64_t>(InfoActvAchieve::getCount(actvID_, actvType_, target.id), 0,
                                                            std::max<std::int64_t>(num, 0));
        ui.replaceLabelOnFlag("flag_count",
                              {StringUtil::simplifyNumber(static_cast<double>(count)),
                               StringUtil::simplifyNumber(static_cast<double>(num))},
                              {.color = Style::font3});
        // `exchange` sets the mark and returns its old value, so the bar is created on the cell's
        // first fill only; later fills just move its progress.
        if (!std::exchange(made.bar, true)) ui.createBarByTag("count_bar");
        ui.setBarProgressByTag("count_bar", InfoActvAchieve::getProgress(count, num));
    }

    void showAward(UILayout& ui, Made& made, const Award& award) {
        // Takes the slots of the previous fill off the cell and empties the vector in one step.
        // Otherwise each refresh would lay new slots over the old ones.
        for (const auto& slot : std::exchange(made.rewards, {})) slot->removeFromParent();
        const engine::Rect box = ui.flag("flag_reward").rect();
        double x = box.x;
        // The slots are squares as high as the flag, set from left to right: with a flag at 20 and
        // 80 high they start at 20, 110 and 200. They may run past the flag's width, which is not
        // consulted.
        for (const auto& entry : award.items) {
            const auto slot = make<DropSlot>(engine::Rect{x, box.y, box.height, box.height}, "slot_01");
            slot->setDrop(itemOf(entry));
            ui.addChild(slot, UILayout::kListDepth + 1);
            made.rewards.push_back(slot);
            x += box.height + kSlotGap;
        }
        // The tap handler finds the slots by this name, counting from 1: "rewards[1]" is the slot
        // of `items[0]`. The slots must stay in the order of the items.
        ui.expose("rewards", made.rewards);
        ActvPicture::show(ui, ActvPicture::pageURL(actvID_), {.opacity = kPictureOpacity});
        const bool claimed = InfoActvAchieve::rewardAlready(actvID_, actvType_);
        const bool ready = InfoActvAchieve::rewardReady(actvID_, actvType_);
        // Exactly one of these three is shown. A claimed award shows the label whatever `ready`
        // says.
        ui.show("label_already", claimed);
        ui.show("bt_get", !claimed && ready);
        ui.show("bt_get_disabled", !claimed && !ready);
    }

    int actvID_ = 0;
    int actvType_ = GameConfig::ACTV_TYPE::achieve;
};

// A tab without a type counts as `achieve`; `resetData` applies the same default, so a new page
// and a reused one agree.
FRAME_actv_achieve::FRAME_actv_achieve(const std::optional<std::string>&, const ActvTabData& data)
    : ActvPage("iframe_actv_achieve"), actvID_(data.actv_id),
      actvType_(data.actv_type.value_or(GameConfig::ACTV_TYPE::achieve)) {}

void FRAME_actv_achieve::initUI() {
    blockTouches("bg");
    list_ = createListOnFlag<LIST_actv_achieve>("flag_list");
    list_->setTapGroup("list_click");
    list_->useHolder();
    list_->addTap([this](const auto& tap) {
        UILayout& cell = *tap.ui;
        // The tap comes in the list's coordinates, while the button and the slots are tested in
        // screen coordinates.
        const engine::Vec2 screen = getMember("flag_list")->toScreen(tap.point);
        const auto* award = std::get_if<Award>(&tap.data);
        if (!award) return;
        if (cell.hitTestByComponent("bt_get", screen, true)) {
            if (InfoActvAchieve::rewardAlready(actvID_, actvType_)) return;
            // "bt_get" may be hidden while its area is tapped, so the tap's feedback goes to the
            // button that is visible. An award that is not ready still reaches `claim`, which
            // answers with an alert.
            const char* shown = cell.component("bt_get")->isVisible() ? "bt_get" : "bt_get_disabled";
            UIManager::callTapGroup("button_click", cell.component(shown));
            return claim();
        }
        for (std::size_t index = 0; index < award->items.size(); ++index) {
            const auto slot = cell.getMember(fmt::format("rewards[{}]", index + 1));
            if (!slot || !slot->getScreenBox().contains(screen)) continue;
            UIManager::callTapGroup("slot_click", slot);
            return DropManager::popDetail(itemOf(award->items[index]));
        }
    });
    refresh();
}

void FRAME_actv_achieve::subscribe() {
    ManagerInfo::onDataChange(this, InfoActvAchieve::kTopic, [this] { refresh(); });
}

void FRAME_actv_achieve::resetData(const ActvTabData& data) {
    actvID_ = data.actv_id;
    actvType_ = data.actv_type.value_or(GameConfig::ACTV_TYPE::achieve);
    refresh();
}

void FRAME_actv_achieve::refresh() {
    // The award's row is made even when there are no items or targets, so the list always starts
    // with it.
    std::vector<Item> items{Award{InfoActvAchieve::getAwardList(actvID_, actvType_)}};
    for (const auto& target : InfoActvAchieve::getTargetList(actvID_, actvType_)) items.emplace_back(target);
    list_->setActv(actvID_, actvType_);
    list_->setItems(std::move(items), true);
}

/// The award changes only with the push that follows.
void FRAME_actv_achieve::claim() {
    if (!InfoActvAchieve::rewardReady(actvID_, actvType_)) return Alert::open(getSrcText("尚未完成所有目标"));
    // The callback captures nothing of the page, so it does not matter to it whether the page
    // still exists when the reply comes. A reply without rewards opens no popup.
    InfoActvAchieve::getReward(actvID_, actvType_, [](const proto::actv_achieve_get_reward::Reply& reply) {
        if (!reply.rewards->empty()) POP_reward::openMixed(reply.rewards, {}, getSrcText("获得奖励"));
    });
}
