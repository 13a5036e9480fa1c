/*
 * Shows a payment activity as one list whose first item carries the paid total and whose other
 * items are gifts. refresh() rebuilds that list from InfoCharge, on start, on a change of
 * InfoCharge's topic and when resetData() brings another activity. The cells read the total and
 * the claim records while they are drawn, so the list needs the activity id before its items. One
 * tap handler serves the whole list and finds out by hit tests whether a claim button or a reward
 * slot was meant.
 */
#include "view/charge/frame_charge_gift.h"

#include "model/actv/info_actv.h"
#include "model/charge/info_charge.h"
#include "model/drop/drop_manager.h"
#include "runtime/localization.h"
#include "runtime/manager_info.h"
#include "runtime/string_util.h"
#include "ui/alert.h"
#include "ui/list_of.h"
#include "ui/ui_manager.h"
#include "view/actv/actv_picture.h"
#include "view/common/drop_slot.h"
#include "view/common/pop_reward.h"

#include <variant>

using Localization::getSrcText;

namespace {

constexpr double kCellHeight = 110;
constexpr double kListEnds = 5;
constexpr double kSlotGap = 10;
/// "amount_bg" reaches this far beyond the total's label.
constexpr double kAmountRoom = 152;
constexpr double kCent = 100;

// Carries no data: the header's total is read from InfoCharge when its cell is drawn.
struct Header {};
using Item = std::variant<Header, proto::chargeGift>;

// The division is done in double to keep the fraction: 1250 gives "12.5", where integer division
// would give 12.
std::string amountText(std::int64_t hundredths) {
    return fmt::format("{}", static_cast<double>(hundredths) / kCent);
}

// Used for the slot and for the detail pop-up alike, so that a tap opens exactly what the slot
// shows.
rewardInfo itemOf(const proto::chargeAward& entry) {
    return {DropType::ITEM, ItemCount{static_cast<int>(*entry.id), entry.num}};
}

}

/// The header first; gift i is item i + 1.
class LIST_charge_gift final : public ListOf<Item> {
public:
    explicit LIST_charge_gift(const engine::Rect& box)
        : ListOf(box,
                 {.cell = "cell_charge_gift", .extent = kCellHeight, .topSpace = kListEnds, .bottomSpace = kListEnds}) {
    }

    // Call it before setItems(), because onCellInit() looks up records and totals by this id.
    void setActvID(int actvID) { actvID_ = actvID; }

private:
    // The slots added to one cell, kept with its layout so that the next onCellInit() on it can
    // take them off again.
    struct Made {
        std::vector<Ref<DropSlot>> rewards;
    };

    std::string getCellName(int index) override {
        return std::holds_alternative<Header>(getData(index)) ? "cell_charge_gift_first" : "cell_charge_gift";
    }

    void onCellInit(UILayout& ui, const Item& item, int index) override {
        auto& made = ui.attachment<Made>();
        if (std::holds_alternative<Header>(item)) return showHeader(ui);
        const auto& gift = std::get<proto::chargeGift>(item);
        // A layout can be filled more than once. Without this the slots of the earlier gift would
        // stay under the new ones.
        for (const auto& slot : std::exchange(made.rewards, {})) slot->removeFromParent();
        const engine::Rect box = ui.flag("flag_reward").rect();
        double x = box.x;
        for (const auto& entry : *gift.award) {
            const auto slot = make<DropSlot>(engine::Rect{x, box.y, box.height, box.height}, "slot_01");
            slot->setDrop(itemOf(entry));
            ui.addChild(slot, UILayout::kListDepth + 1);
            made.rewards.push_back(slot);
            // Slots are squares as high as the flag: with x 20 and height 80 they start at 20, 110
            // and 200.
            x += box.height + kSlotGap;
        }
        // The tap handler finds the slots again under this name, as "rewards[1]" and so on.
        ui.expose("rewards", made.rewards);
        ui.replaceLabelOnFlag("flag_amount", {amountText(gift.pay_100)});
        // List indices start at 1 and the header takes the first, so the gift at index 2 has
        // record 1.
        const int position = index - 1;
        const bool claimed = InfoCharge::getRecord(actvID_, position) != 0;
        // Reaching the threshold exactly is enough. Of the three states below just one shows, and
        // claimed wins: with 3000 needed, a total of 2500 shows the disabled button and 3000 the
        // active one.
        const bool earned = gift.pay_100 <= InfoCharge::getTotalPay100(actvID_);
        ui.show("label_already", claimed);
        ui.show("bt_get", !claimed && earned);
        ui.show("bt_get_disabled", !claimed && !earned);
    }

    void showHeader(UILayout& ui) const {
        const auto label = ui.replaceLabelOnFlag("flag_amount", {amountText(InfoCharge::getTotalPay100(actvID_))});
        if (label) {
            const auto back = ui.component("amount_bg");
            // The backing follows the width of the number: a label 80 wide makes it 232. Its
            // height stays.
            back->setContentSize({label->getContentSize().width + kAmountRoom, back->getContentSize().height});
        }
        // An activity that is not open gets neither its head picture nor a start time, so this
        // returns before showHead().
        if (!InfoCharge::checkOpening(actvID_)) {
            ActvPicture::show(ui, "");
            ui.removeLabelOnFlag("flag_time_start");
            return;
        }
        ActvPicture::showHead(ui, actvID_);
    }

    int actvID_ = 0;
};

FRAME_charge_gift::FRAME_charge_gift(const std::optional<std::string>&, const ActvTabData& data)
    : ActvPage("iframe_charge_gift"), actvID_(data.actv_id) {}

void FRAME_charge_gift::initUI() {
    blockTouches("bg");
    list_ = createListOnFlag<LIST_charge_gift>("flag_list");
    list_->setTapGroup("list_click");
    list_->useHolder();
    list_->addTap([this](const auto& tap) {
        // Null for the header, which has nothing to tap.
        const auto* gift = std::get_if<proto::chargeGift>(&tap.data);
        if (!gift) return;
        UILayout& cell = *tap.ui;
        // The hit tests below work in screen coordinates, while the tap's point is relative to the
        // list's flag.
        const engine::Vec2 screen = getMember("flag_list")->toScreen(tap.point);
        const int position = tap.index - 1;
        if (cell.hitTestByComponent("bt_get", screen, true)) {
            // Claim state and total are read again at the tap, not taken from what the cell
            // showed.
            if (InfoCharge::getRecord(actvID_, position) != 0) return;
            UIManager::callTapGroup("button_click", cell.component("bt_get"));
            if (gift->pay_100 > InfoCharge::getTotalPay100(actvID_))
                return Alert::open(StringUtil::replace(getSrcText("充值金额达到{1}可领取"), amountText(gift->pay_100)));
            // The reply handler captures nothing of the page, so it does not depend on the page
            // still being there.
            InfoCharge::getGift(actvID_, position, [](const proto::charge_get_gift::Reply& reply) {
                if (!reply.rewards->empty()) POP_reward::openMixed(reply.rewards, {}, getSrcText("累计充值奖励"));
            });
            return;
        }
        for (std::size_t index = 0; index < gift->award->size(); ++index) {
            // Exposed names count from 1, the award from 0. A slot that is missing or not hit just
            // passes on to the next.
            const auto slot = cell.getMember(fmt::format("rewards[{}]", index + 1));
            if (!slot || !slot->getScreenBox().contains(screen)) continue;
            UIManager::callTapGroup("slot_click", slot);
            return DropManager::popDetail(itemOf(gift->award->at(index)));
        }
    });
    refresh();
}

void FRAME_charge_gift::subscribe() {
    ManagerInfo::onDataChange(this, InfoCharge::kTopic, [this] { refresh(); });
}

void FRAME_charge_gift::resetData(const ActvTabData& data) {
    actvID_ = data.actv_id;
    refresh();
}

void FRAME_charge_gift::refresh() {
    // The header is put in even when the activity has no gifts, so the total still shows.
    std::vector<Item> items{Header{}};
    for (const auto& gift : InfoCharge::getList(actvID_)) items.emplace_back(gift);
    list_->setActvID(actvID_);
    list_->setItems(std::move(items), true);
}
