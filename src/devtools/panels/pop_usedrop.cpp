/*
 * Runs one item's use many times on the server and compares the drops with the configured chances.
 * start first raises the item's stock, then asks for the uses, and hands the reply to report.
 * There the drops are indexed by kind and base id, the configured entries are read from the item's
 * "use_drop", and logErrors must run before logMatches, because it fills the totals and the error
 * ids that logMatches reads. A run ends by closing the waiting message, whether it succeeded or
 * failed. The chosen item and the number of uses are kept in cookies between openings.
 */
#include "devtools/panels/pop_usedrop.h"

#include "engine/clock.h"
#include "engine/edit_box.h"
#include "model/drop/drop_manager.h"
#include "model/dungeon/dungeon_where.h"
#include "model/gm/info_gm.h"
#include "model/item/info_item.h"
#include "proto/gm.h"
#include "runtime/cell.h"
#include "runtime/cookie.h"
#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "ui/pop_manager.h"
#include "ui/pop_msg.h"
#include "ui/pop_sheet_select.h"
#include "ui/style.h"
#include "ui/text_area.h"
#include "view/common/drop_slot.h"

#include <fmt/format.h>

#include <cmath>
#include <functional>
#include <map>
#include <set>

namespace {

constexpr const char* kItemKey = "POP_usedrop_item";
constexpr const char* kNumKey = "POP_usedrop_num";
constexpr double kHundred = 100;
/// In hundredths, far below what a share of whole uses can come to and far above the error of a double.
constexpr double kSlack = 1e-6;
constexpr double kMargin = 5;
constexpr double kLow = 0.5;
constexpr double kHigh = 2;

std::string number(double value) {
    return fmt::format("{}", value);
}

/// Up to two decimals. What lies within a rounding error of a hundredth stays on it: 7% of a share
/// is 7.000000000000001, which is not 7.01.
double roundUp(double value) {
    // Works in hundredths: 33.333 becomes 3333.3, is raised to 3334 and comes back as 33.34. A
    // value of 0 becomes -0.000001, whose ceiling is negative zero.
    const double hundredths = std::ceil(value * kHundred - kSlack);
    // Not "-0".
    return hundredths == 0 ? 0 : hundredths / kHundred;
}

/// What one kind of reward calls itself in the log, and the sheet of its names.
struct Kind {
    int type;
    const char* sheet;
    const char* word;
};

// The order here is the order of the log within each step: items, then equipment, then cards.
constexpr Kind kKinds[] = {
    {DropType::ITEM, "item", "道具"}, {DropType::EQUIP, "equip", "装备"}, {DropType::CARD, "card", "卡片"}};

std::string nameOf(const Kind& kind, int id) {
    return CsvParser::getCsvData(kind.sheet, id).text("name");
}

/// The configured entries of one kind in preview order, and each id's chance over all its entries.
struct Configured {
    // An id can stand here more than once, when several preview entries give the same thing.
    std::vector<std::pair<int, double>> entries;
    std::map<int, double> total;
    // Ids already logged as errors, which logMatches must leave out.
    std::set<int> errors;
};

}

void POP_usedrop::open() {
    PopManager::open(make<POP_usedrop>());
}

POP_usedrop::POP_usedrop() : UI_base("pop_usedrop", BIG_TYPE::POP) {}

// Takes a fraction, not a percentage: 0.125 gives "12.5".
std::string POP_usedrop::percent(double share) {
    return number(roundUp(share * kHundred));
}

void POP_usedrop::initUI() {
    blockTouches("bg");
    button("close_pb", [] { PopManager::close(); });
    slot_ = widgetOnFlag<DropSlot>("flag_slot", "slot_01");
    log_ = createTextAreaOnFlag("flag_log");
    log_->setSpace(kMargin, kMargin);
    log_->setHolders({component("holder")}, false, kMargin);
    // Each edit event stores the text, so the number typed last is back when the panel opens
    // again.
    const auto count = createEditBoxOnComponent(
        "eb_num", [](engine::EditEvent, engine::EditBox& box) { Cookie::set(kNumKey, box.getText(), true); });
    count->setText(Cookie::get(kNumKey).text());
    button("bt_item", [this] {
        std::vector<Value> rows;
        for (const Row& row : CsvParser::getCsvList("item"))
            rows.push_back(Value::object({{"id", row.id()}, {"name", row.text("name")}}));
        POP_sheet_select::open("item", rows, safeFunc([this](const Value& picked) {
                                   Cookie::set(kItemKey, picked["id"].integer(), true);
                                   onSelectItem(static_cast<int>(picked["id"].integer()));
                               }));
    });
    button("bt_start", [this] { start(); });
    // Without a stored number no item is chosen, and start does nothing until one is picked.
    const Value stored = Cookie::get(kItemKey);
    if (stored.isNumber())
        onSelectItem(static_cast<int>(stored.integer()));
    else
        createLabelOnFlag("flag_usedrop", getSrcText("没有 use_drop"), {.noLocal = true});
}

// An id without a row in "item", such as a stored one since removed from the sheet, leaves the
// selection as it was.
void POP_usedrop::onSelectItem(int itemID) {
    const Row row = CsvParser::findCsvData("item", itemID);
    if (!row) return;
    item_ = itemID;
    slot_->setDrop({.type = DropType::ITEM, .info = ItemCount{itemID, InfoItem::getNum(itemID)}});
    const std::string useDrop = row.text("use_drop");
    createLabelOnFlag("flag_usedrop", useDrop.empty() ? getSrcText("没有 use_drop") : "use_drop：" + useDrop,
                      {.noLocal = true});
}

void POP_usedrop::log(const std::string& line, std::optional<engine::Color> color) {
    log_->addText(line, {.color = color, .wrap = true, .noLocal = true});
    log_->scrollToMax();
}

// Needs a chosen item and a number other than 0; otherwise it returns before the waiting message
// opens or the old log is cleared.
void POP_usedrop::start() {
    const auto times = toNumber(getEditBoxByTag("eb_num")->getText());
    if (!item_ || !times || *times == 0) return;
    const int item = *item_;
    const int count = toInteger(*times);
    const double began = engine::clock::wall();
    const auto waiting = POP_msg::open(getSrcText("测试进行中"));
    log_->setItems({});
    const std::string name = CsvParser::getCsvData("item", item).text("name");
    // Sets an absolute stock, not an increase: with 5 owned and 100 uses asked for, it is set to
    // 105, which covers the uses and leaves the 5. The uses are requested from the success
    // callback, so that they cannot run ahead of the stock.
    InfoGM::setItemNum(item, InfoItem::getNum(item) + count, safeFunc([=, this] {
                           log(fmt::format("生成[{}]:{}个", name, count));
                           InfoGM::usedropUI(
                               item, count, safeFunc([=, this](const proto::gm_item_usedrop_ui::Reply& reply) {
                                   report(reply, item, count);
                                   // Cut to two decimals, not rounded: 1.239 seconds are logged as
                                   // 1.23. The time covers both requests and the writing of the
                                   // report.
                                   log(fmt::format("完成 耗时:{}秒",
                                                   std::trunc((engine::clock::wall() - began) * kHundred) / kHundred));
                                   log("----------");
                                   PopManager::closeTo(waiting);
                               }),
                               safeFunc([=, this](const std::string& err) { failed(waiting, err); }));
                       }),
                       safeFunc([=, this](const std::string& err) { failed(waiting, err); }));
}

void POP_usedrop::failed(const Ref<POP_msg>& waiting, const std::string& err) {
    // A refused or lost run ends as a finished one does, so that the waiting message does not stand over the panel.
    log(fmt::format("失败: {}", err), Style::red);
    log("----------");
    PopManager::closeTo(waiting);
}

namespace {

using Logger = std::function<void(const std::string& line, std::optional<engine::Color> color)>;
using Dropped = std::map<int, std::map<std::int64_t, proto::gmCount>>;

void logSpreads(const proto::gm_item_usedrop_ui_reply& reply, const Logger& log) {
    // A spread that the reply does not carry writes no lines.
    const auto spread = [&](const Field<proto::gmSpread>& shown, const char* least, const char* most) {
        if (!shown.has()) return;
        log(fmt::format("{}{} 发生次数:{}", least, *shown->min, *shown->min_count), {});
        log(fmt::format("{}{} 发生次数:{}", most, *shown->max, *shown->max_count), {});
    };
    spread(reply.item_drop, "物品 最小掉落种类:", "物品 最大掉落种类:");
    spread(reply.equip_drop, "装备 最小掉落件数:", "装备 最大掉落件数:");
    spread(reply.card_drop, "卡片 最小掉落件数:", "卡片 最大掉落件数:");
}

// Flattens the preview groups into one list per kind, keeping their order. Entries of other types
// are dropped here, since the reply is compared for these three kinds alone.
std::map<int, Configured> configuredOf(int item) {
    std::map<int, Configured> configured;
    const int useDrop = CsvParser::getCsvData("item", item).integer("use_drop");
    for (const DropManager::DropPreviewGroup& group :
         DropManager::getDropList(useDrop, InfoDungeon::getAbyssMaxLevel(), 0)) {
        for (const DropManager::DropPreview& entry : group.arr) {
            if (entry.type != DropType::ITEM && entry.type != DropType::EQUIP && entry.type != DropType::CARD) continue;
            configured[entry.type].entries.emplace_back(entry.baseId(), entry.prob);
        }
    }
    return configured;
}

/// Configured entries that never fell, then drops that nothing configures: both are errors.
void logErrors(std::map<int, Configured>& configured, Dropped& dropped, const Logger& log) {
    // Goes through the configured entries of all kinds before looking for unconfigured drops,
    // since the second loop recognises a configured id by its presence in total.
    for (const Kind& kind : kKinds) {
        Configured& mine = configured[kind.type];
        for (const auto& [id, chance] : mine.entries) {
            // Added before the check below can skip the entry, so that total also covers entries
            // that did fall. Two entries of one id at 0.1 and 0.2 make 0.3.
            mine.total[id] += chance;
            const auto found = dropped[kind.type].find(id);
            // A drop listed with a count of 0 is treated like one that is missing from the reply.
            if (found != dropped[kind.type].end() && found->second.num > 0) continue;
            log(fmt::format("已配置{}但是未掉落 id:{} 名字:{}", kind.word, id, nameOf(kind, id)), Style::red);
            mine.errors.insert(id);
        }
    }
    for (const Kind& kind : kKinds) {
        Configured& mine = configured[kind.type];
        for (const auto& [id, entry] : dropped[kind.type]) {
            const int base = static_cast<int>(id);
            if (mine.total.contains(base)) continue;
            mine.errors.insert(base);
            if (kind.type == DropType::ITEM)
                log(fmt::format("未配置道具但是掉落了 id:{} 名字:{} 次数:{}", id, nameOf(kind, base), *entry.times),
                    Style::red);
            else
                log(fmt::format("未配置{}但是掉落了 id:{} 名字:{} 数量:{}", kind.word, id, nameOf(kind, base),
                                *entry.num),
                    Style::red);
        }
    }
}

/// Each configured entry that fell, its chance beside the share observed; dimmed outside half to twice the chance.
void logMatches(std::map<int, Configured>& configured, Dropped& dropped, int count, const Logger& log) {
    // Relies on logErrors having run: whatever passes the errors check has a drop entry and a
    // total, so the at() calls below find their keys.
    for (const Kind& kind : kKinds) {
        const Configured& mine = configured[kind.type];
        for (const auto& [id, chance] : mine.entries) {
            if (mine.errors.contains(id)) continue;
            const proto::gmCount& entry = dropped[kind.type].at(id);
            const double own = roundUp(chance * kHundred);
            const double total = roundUp(mine.total.at(id) * kHundred);
            // Items are measured by how many times they fell, because one fall can bring several;
            // equipment and cards by the number of pieces. An item that fell 50 times in 200 uses,
            // bringing 150 pieces, has a share of 0.25.
            const double share = static_cast<double>(kind.type == DropType::ITEM ? *entry.times : *entry.num) / count;
            const double observed = roundUp(share * kHundred);
            // An id configured once shows one number. With entries of 10% and 20%, the first is
            // written "30[10]": the id's total, then its own chance.
            const std::string chanceText =
                own == total ? number(own) : fmt::format("{}[{}]", number(total), number(own));
            // Compared with the total, because the server's count for an id does not tell its
            // entries apart. A total of 10% and 25% observed give 2.5, which is dimmed; exactly
            // 0.5 or 2 is not. A total of 0 counts as ratio 0 and is dimmed too.
            const double ratio = total > 0 ? observed / total : 0;
            const std::optional<engine::Color> color =
                ratio < kLow || ratio > kHigh ? std::optional(Style::disableColor) : std::nullopt;
            if (kind.type == DropType::ITEM) {
                log(fmt::format("正确掉落 id:{} 名字:{} 占比:({}% - {}%) 次数:{} 数量:{}", id, nameOf(kind, id),
                                chanceText, number(observed), *entry.times, *entry.num),
                    color);
            } else {
                log(fmt::format("{}掉落 id:{} 名字:{} 占比:({}% - {}%) 数量:{}", kind.word, id, nameOf(kind, id),
                                chanceText, number(observed), *entry.num),
                    color);
            }
        }
    }
}

}

// Indexes the three reply lists by kind and base id, the same keys that the configured entries
// use. A second list entry with the same base id would replace the first.
void POP_usedrop::report(const proto::gm_item_usedrop_ui_reply& reply, int item, int count) {
    // Lets the free functions above write to the panel's log, which is private.
    const Logger logger = [this](const std::string& line, std::optional<engine::Color> color) { log(line, color); };
    logSpreads(reply, logger);
    Dropped dropped;
    for (const auto& entry : *reply.item_list) dropped[DropType::ITEM][entry.base_id] = entry;
    for (const auto& entry : *reply.equip_list) dropped[DropType::EQUIP][entry.base_id] = entry;
    for (const auto& entry : *reply.card_list) dropped[DropType::CARD][entry.base_id] = entry;
    std::map<int, Configured> configured = configuredOf(item);
    logErrors(configured, dropped, logger);
    logMatches(configured, dropped, count, logger);
}
