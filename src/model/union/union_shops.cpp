// The guild's two shops and the lines of its log.

#include "base/json.h"
#include "base/wire/record.h"
#include "model/shop/common_shop.h"
#include "model/union/info_union.h"
#include "model/union/union_state.h"
#include "net/connection.h"
#include "runtime/csv_parser.h"
#include "runtime/log.h"
#include "runtime/refresh_manager.h"
#include "runtime/time.h"
#include "ui/style.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace InfoUnion {
namespace {

/// The funds shop's goods: fetched on first use, dropped with a new login or the guild that they belong to.
struct GuildShop {
    // Kept apart from the list so that a shop without goods also counts as fetched and is not
    // asked for again.
    bool loaded = false;
    std::vector<proto::unionShopGoods> goods;
};
GuildShop guildShop;

namespace RT = RefreshManager::TYPE;

class MemberShop final : public CommonShop {
public:
    // The expiry and the cost item are given as functions, so they are read at each use: the shop
    // outlives a guild, and without guild state the expiry is 0.
    MemberShop()
        : CommonShop({.name = "union_member",
                      .sheet = "union_member_shop",
                      .labelSheet = "union_member_shop_label",
                      .requests = requestsOf<proto::union_member_shop_list, proto::union_member_shop_buy>(),
                      .refreshType = RT::UNION_MEMBER_SHOP,
                      .expiry = [] { return state ? static_cast<double>(*state->shop_refresh_time) : 0.0; },
                      .costNeed = [] { return getConfig("member_shop_need").integer(); }}) {}
};

// ---- Log lines

struct LogParts {
    std::vector<std::string> params;
    std::vector<LabelStyle> styles;

    // Text and style are added as a pair, so that both lists have the same length and equal
    // indexes belong together.
    void add(std::string text, const std::string& lang) {
        params.push_back(std::move(text));
        styles.push_back(Style::getFontLang(lang).with({.color = Style::font3}));
    }
    void addNickname(const proto::unionMemberUser& user) { add(user.nickname, user.nicklang); }
    // Figures and sheet names have no language of their own, so they pass an empty one.
    void addPlain(std::string text) { add(std::move(text), {}); }
};

/// False where the record lacks a list or a row that its type needs; a missing nickname is an empty text.
bool fillParams(int type, const proto::unionLog& record, const Value& data, LogParts& parts) {
    const auto actor = [&] { parts.addNickname(record.user_info.get()); };
    // Adds the name only if the row exists and reports whether it did, so that a case can stop at
    // a missing row.
    const auto addName = [&](const Row& row) {
        if (row) parts.addPlain(row.text("name"));
        return static_cast<bool>(row);
    };
    // The order of the additions in each case is the order of the parameters in the line's text,
    // so it may not be changed alone.
    switch (type) {
    case 1001:
        actor();
        parts.add(data["union_name"].text(), data["lang"].text());
        return true;
    case 1005:
        // The target comes before the actor here, unlike in the other cases that name a player
        // first.
        parts.addNickname(record.target_user.get());
        actor();
        return true;
    case 1008: {
        const Value& cost = data["cost"];
        // Checked before the first element is read below. Only that first cost is named in the
        // line.
        if (!cost.isArray() || cost.size() == 0) return false;
        actor();
        if (!addName(CsvParser::findCsvData("item", cost[std::size_t{0}]["res_type"].integer()))) return false;
        parts.addPlain(data["contribution"].text());
        return true;
    }
    case 1011: {
        const std::int64_t level = data["building_level"].integer();
        if (!addName(
                CsvParser::getFilteredData("building", {{"tag", data["building_tag"].integer()}, {"level", level}})))
            return false;
        // The same level that picked the row is shown as the second parameter, after the
        // building's name.
        parts.addPlain(std::to_string(level));
        return true;
    }
    case 1012: {
        actor();
        if (!addName(CsvParser::findCsvData("union_buff", data["buff_id"].integer()))) return false;
        // Seconds become hours with one decimal, cut instead of rounded: 7140 seconds are 1.983
        // hours and show as 1.9, where rounding would show 2.0.
        const double hours = std::floor(data["duration"].number() / 3600 * 10) / 10;
        parts.addPlain(fmt::format("{:.1f}", hours));
        return true;
    }
    case 1013: return addName(CsvParser::findCsvData("union_buff", data["buff_id"].integer()));
    case 1014:
        parts.addPlain(std::to_string(data["union_moeny"].integer()));
        parts.addPlain(std::to_string(data["union_res"].integer()));
        return true;
    default:
        // A type without a case of its own still gets the player's name if the record has one, and
        // counts as filled.
        if (record.user_info.has()) actor();
        return true;
    }
}

}

void forgetGuildShop() {
    // Resets the loaded flag along with the goods, so the next `getUnionShopList` asks the server
    // again.
    guildShop = {};
}

void logShops() {
    // The cast holds because `memberShop` hands out its one `MemberShop` under the base type.
    const auto& member = static_cast<const MemberShop&>(memberShop());
    for (const ShopItem& goods : member.heldGoods().items()) Log::print("union member shop: {}", proto::toJson(*goods));
    for (const auto& goods : guildShop.goods) Log::print("union shop: {}", proto::toJson(goods));
}

// ---- The funds shop

void getUnionShopList(Callback<void(const std::vector<proto::unionShopGoods>&)> callback) {
    // Once loaded, the callback runs at once, before this function returns; otherwise it runs when
    // the reply comes. Callers must cope with both.
    if (guildShop.loaded) return callback(guildShop.goods);
    Connection::request(proto::union_shop_info{},
                        [callback](const proto::union_shop_info::Reply& reply) {
                            // The goods are stored first and handed over from the store, so the
                            // callback and `getUnionShopItems` see the same list.
                            guildShop = {.loaded = true, .goods = reply.shop_items};
                            callback(guildShop.goods);
                        },
                        {});
}

// Reads what is held and asks for nothing, so it is empty until the list has been fetched. Goods
// without a row in the sheet are left out, and the copies are sorted by id whatever order the
// server sent.
std::vector<proto::unionShopGoods> getUnionShopItems() {
    std::vector<proto::unionShopGoods> items;
    std::ranges::copy_if(guildShop.goods, std::back_inserter(items), [](const auto& goods) {
        return static_cast<bool>(CsvParser::findCsvData("union_shop", goods.goods_id));
    });
    std::ranges::sort(items, {}, [](const auto& goods) { return *goods.goods_id; });
    return items;
}

void unionShopbuy(int goods_id, OnReply<proto::union_shop_buy> onSuccess, OnError onFailure) {
    const auto bought = [onSuccess](const proto::union_shop_buy::Reply& reply) {
        if (reply.shop_item.has()) {
            auto found = std::ranges::find(guildShop.goods, *reply.shop_item->goods_id,
                                           [](const auto& goods) { return *goods.goods_id; });
            // The bought goods are merged into the held entry before `onSuccess`, so the shop
            // shows the new state without another fetch. Goods that are not held are not added.
            if (found != guildShop.goods.end()) proto::merge(*found, *reply.shop_item);
        }
        onSuccess(reply);
    };
    Connection::request(proto::union_shop_buy{.goods_id = goods_id}, bought, onFailure);
}

// ---- The member shop

ShopProvider& memberShop() {
    // Built on the first call and kept for the whole run, so every caller shares the same goods.
    static MemberShop shop;
    return shop;
}

// ---- The log

LogLine getLogDesc(const proto::unionLog& record) {
    const Row row = CsvParser::findCsvData("union_log", record.log_type);
    if (!row) return {};
    LogLine line{.text = row.text("desc")};
    // An empty text is not decoded at all, and one that fails to decode ends up the same way, as
    // no value.
    const std::optional<Value> decoded = record.log_data->empty() ? std::nullopt : Json::tryDecode(*record.log_data);
    // Anything but an object, such as a bare number or a list, is replaced by an empty object, so
    // `fillParams` can look up keys without checking the kind first.
    const Value data = decoded && decoded->isObject() ? *decoded : Value::object();
    LogParts parts;
    // The parts are collected aside and taken over only on success. A case that stops halfway, say
    // after the player's name, leaves the line with its text and no parameters instead of an
    // incomplete set.
    if (fillParams(static_cast<int>(*record.log_type), record, data, parts)) {
        line.params = std::move(parts.params);
        line.styles = std::move(parts.styles);
    }
    return line;
}

}
