/*
 * Runs the buying back of lost things. openFor() asks for the list and opens the panel beside the
 * keeper; a tap on a cell leads either to the item's details or to a question with the price, and
 * a yes leads through buy() to onBought(). The panel works on its own copy of the entries, from
 * which onBought() removes the bought one before drawing the list again. Since the server is told
 * a position and not an item, isBuying_ lets only one purchase run at a time.
 */
#include "view/reclaim/frame_reclaim.h"

#include "model/card/info_card.h"
#include "model/drop/drop_manager.h"
#include "model/equip/info_equip.h"
#include "model/sigil/info_sigil.h"
#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "ui/pop_notice.h"
#include "ui/style.h"
#include "view/common/drop_slot.h"
#include "view/common/pop_reward.h"
#include "view/reclaim/list_reclaim.h"
#include "world/unit/npc.h"

namespace {

constexpr double kSpeechFrames = 120;

/// The record that a reply names, from its model: the push that added it came first.
rewardInfo boughtOf(const proto::reclaim_buy::Reply& reply) {
    // Any other type gives an empty reward.
    switch (reply.type) {
    case DropType::EQUIP: return {.type = DropType::EQUIP, .info = InfoEquip::getInfo(reply.id)};
    case DropType::CARD: return {.type = DropType::CARD, .info = InfoCard::getCardInfo(reply.id)};
    case DropType::SIGIL: return {.type = DropType::SIGIL, .info = InfoSigil::getInfo(reply.id)};
    default: return {};
    }
}

std::string titleOf(int type) {
    // Whatever is neither a card nor a sigil is titled as equipment.
    const char* kind = type == DropType::CARD ? "卡片" : type == DropType::SIGIL ? "魔纹" : "装备";
    // A translation equal to its source text is taken as the sign that the game runs in Chinese:
    // "卡片" and "找回" then join to "卡片找回".
    const std::string word = getSrcText("找回");
    // Chinese runs the two words together; the others put a space between.
    const bool isChinese = word == "找回";
    return getSrcText(kind) + (isChinese ? "" : " ") + word;
}

}

void FRAME_reclaim::openFor(const Ref<Npc>& keeper) {
    InfoReclaim::getList([keeper](const proto::reclaim_get_list::Reply& reply) {
        auto entries = InfoReclaim::entriesOf(reply);
        if (entries.empty()) return keeper->say(getSrcText("没有找到遗失物品哟~"), kSpeechFrames);
        open(keeper, std::move(entries));
    });
}

void FRAME_reclaim::open(const Ref<ClipOnMap>& keeper, std::vector<InfoReclaim::Entry> entries) {
    make<FRAME_reclaim>(std::move(entries))->openBeside(keeper);
}

void FRAME_reclaim::initUI() {
    blockTouches("mask");
    blockTouches("bg");
    list_ = createListOnFlag<LIST_reclaim>("flag_list");
    list_->useHolder();
    list_->setTapGroup();
    // The point is turned into screen coordinates here, since onTap() tests it against parts of
    // the cell and not of the list.
    list_->addTap([this](const auto& tap) { onTap(tap.data, tap.ui, list_->toScreen(tap.point)); });
    list_->setItems(entries_);
}

void FRAME_reclaim::onTap(const InfoReclaim::Entry& entry, const Ref<UILayout>& cell, engine::Vec2 point) {
    const auto slot = cell->widgetOnFlag<DropSlot>("flag_icon", "slot_01");
    // The slot is tested first, so a touch on it shows the details and cannot start a purchase. A
    // touch that hits neither the slot nor the button does nothing.
    if (slot->hitTestByComponent("bg", point, true)) return DropManager::popDetail(entry.reward);
    if (cell->hitTestByComponent("bt_buy", point, true)) askToBuy(entry);
}

void FRAME_reclaim::askToBuy(const InfoReclaim::Entry& entry) {
    if (isBuying_) return;
    const ItemCount price = InfoReclaim::getPrice(entry.reward.type, entry.reward);
    const std::string name = CsvParser::getCsvData("item", price.base_id).text("name");
    const std::string question = StringUtil::replace(getSrcText("要花费[color={1}][{2}x{3}][/color]购买吗？"),
                                                     Style::goldenStr, name, price.num);
    // The index and the price are copied, because the entry is only a reference and the answer
    // comes later. The price sent is therefore the one the question named.
    POP_notice::open(question,
                     {.confirmFunc = safeFunc([this, index = entry.index, count = price.num] { buy(index, count); })});
}

void FRAME_reclaim::buy(int index, int price) {
    // Checked again because askToBuy() looked before the question was opened, and a purchase may
    // have started since.
    if (isBuying_) return;
    isBuying_ = true;
    // The second callback only lifts the lock and leaves the entries alone, so the player can try
    // again.
    InfoReclaim::buy(index, price,
                     safeFunc([this, index](const proto::reclaim_buy::Reply& reply) { onBought(index, reply); }),
                     safeFunc([this](const auto&) { isBuying_ = false; }));
}

void FRAME_reclaim::onBought(int index, const proto::reclaim_buy::Reply& reply) {
    isBuying_ = false;
    // The entries change before the list is set, so that the cells' indices match the new
    // positions by the next purchase.
    InfoReclaim::removeBought(entries_, index);
    list_->setItems(entries_, true);
    POP_reward::open({boughtOf(reply)}, {}, titleOf(static_cast<int>(reply.type)));
}
