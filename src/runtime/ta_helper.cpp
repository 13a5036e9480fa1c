/*
 * Reports events and user properties to the platform's analytics service, adding what the config
 * and the loaded models know about the player. Events go through `taTrack`, user properties
 * through `taUserSet`, and both end in `send`. `init` lends the models; before it, reports go out
 * with fewer properties. Item changes are collected from `startAsset` to `endAsset`, with
 * `onItemSync` adding to the open record in between.
 */
#include "runtime/ta_helper.h"

#include "base/json.h"
#include "engine/host.h"
#include "runtime/config.h"
#include "runtime/csv_parser.h"
#include "runtime/game_config.h"
#include "runtime/global.h"
#include "runtime/localization.h"
#include "runtime/log.h"
#include "runtime/obj_util.h"
#include "runtime/ports/models.h"
#include "runtime/resources.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace TaHelper {
namespace {

// Gains and losses of one item add up to a net change: +10 and then -10 leave 0, which
// `trackChanges` reports in neither direction.
struct AssetRecord {
    std::string command;
    std::string reason;
    std::map<std::int64_t, std::int64_t> changes;
};

/// Null until `init`.
const ports::AnalyticsModels* models = nullptr;
// Ids already reported; each goes out once until `reset` or `clearOnReconnect`.
std::set<int> sentGuideDetails;
std::optional<AssetRecord> openRecord;
/// The items whose changes are tracked, once read.
std::optional<std::set<std::int64_t>> trackedItems;

/// Android takes texts, iOS one record; other platforms have no service.
void send(std::string_view operation, const std::vector<std::string>& texts, const Value& record) {
    namespace host = engine::host;
    if (engine::platform() == engine::Platform::Android) host::callStatic(host::kBridgeClass, operation, texts);
    if (engine::platform() != engine::Platform::Ios) return;
    const host::Status status = host::callController(operation, record);
    if (status != host::Status::Ok) Log::warn("TaHelper: {} failed with {}", operation, static_cast<int>(status));
}

void sendProperties(std::string_view operation, const Value& properties) {
    send(operation, {Json::encode(properties)}, properties);
}

// A value that is not loaded leaves its key out, so it cannot pass for a real 0.
template <class T>
void setIfLoaded(Value& properties, std::string_view key, const std::optional<T>& value) {
    if (value) properties.set(key, *value);
}

/// As the host sent it, a number or a text.
void setFromConfig(Value& properties, std::string_view key, std::string_view configKey) {
    if (CONFIG.record.has(configKey)) properties.set(key, CONFIG.record[configKey]);
}

void addUserProperties(Value& properties) {
    setFromConfig(properties, "channel", "qudao_code");
    setFromConfig(properties, "sys_lang", "lang_sys");
    setFromConfig(properties, "sys_country", "country_sys");
    properties.set("lang", Localization::getLang());
    properties.set("pack_tag", PACK_TAG);
    if (!models) return;
    properties.set("sub_channel", global.channel_type ? ObjUtil::numberOrText(*global.channel_type) : Value(0));
    setIfLoaded(properties, "nick_name", models->nickName());
    // Converted before the division to keep the fraction: 1999 gives 19.99.
    properties.set("acc_pay", static_cast<double>(models->paidHundredths()) / 100);
}

void addCommonProperties(Value& properties) {
    properties.set("version", Resources::version);
    addUserProperties(properties);
    if (!models) return;
    properties.set("server_id", Cell(global.server_id).text());
    setIfLoaded(properties, "arena_level", models->arenaLevel());
    setIfLoaded(properties, "total_power", models->teamScore());
    setIfLoaded(properties, "max_dungeon_level", models->abyssMaxLevel());
    setIfLoaded(properties, "gold", models->itemCount(GameConfig::coin_item));
    setIfLoaded(properties, "diamond", models->itemCount(GameConfig::zuan_item));
}

bool isTracked(std::int64_t baseId) {
    if (!trackedItems) {
        // Filled in before the rows are read, so an empty table counts as read and is not read
        // again at the next call.
        trackedItems.emplace();
        for (const Row& row : CsvParser::getCsvRaw("ta_asset_item")) trackedItems->insert(row.integer64("id"));
    }
    return trackedItems->contains(baseId);
}

/// Tracks the changes whose sign is `direction`.
void trackChanges(std::string_view event, const AssetRecord& record, int direction) {
    Value entries;
    for (const auto& [baseId, change] : record.changes) {
        // With direction -1, a change of -30 becomes 30 and is reported, while gains are left out.
        if (change * direction <= 0) continue;
        // `after_num` is the count at the time of reporting, not one kept with the change.
        entries.push(Value::object({{"asset_id", baseId},
                                    {"change_num", change * direction},
                                    {"change_cmd", record.command},
                                    {"change_reason", record.reason},
                                    {"after_num", models ? models->itemCount(baseId).value_or(0) : 0}}));
    }
    // `entries` stays null until the first push, so no event goes out without items.
    if (!entries.isNull()) taTrack(event, Value::object({{"asset_info", entries}}));
}

}

// Keeps the address alone, so `source` must live until `reset` or the next `init`. The reset comes
// first because it clears the pointer, along with the sent ids and any open record.
void init(const ports::AnalyticsModels& source) {
    reset();
    models = &source;
}

void reset() {
    models = nullptr;
    sentGuideDetails.clear();
    openRecord.reset();
    trackedItems.reset();
}

// An account with an original id is named by it and the account's own server, for example
// "1001@server_7"; otherwise by its id and the current server.
std::string getTaID() {
    const auto account = models ? models->account() : ports::AnalyticsModels::Account();
    if (account.original_id != 0) return fmt::format("{}@server_{}", account.original_id, account.server_id);
    return fmt::format("{}@server_{}", account.id, Cell(global.server_id));
}

void taLogin(std::string_view id) {
    send("taLogin", {std::string(id)}, Value::object({{"id", id}}));
}

void taLogout() {
    send("taLogout", {}, Value::object());
}

void taSetSuperProperties(const Value& params) {
    sendProperties("taSetSuperProperties", params.isNull() ? Value::object() : params);
}

void taTrack(std::string_view name, Value params) {
    addCommonProperties(params);
    // Encoded before `trackName` is added: Android gets the name as a text of its own, iOS inside
    // the record.
    const std::string json = Json::encode(params);
    params.set("trackName", name);
    send("taTrack", {std::string(name), json}, params);
}

void taUserSet(bool isOnce, Value params) {
    addUserProperties(params);
    sendProperties(isOnce ? "taUserSetOnce" : "taUserSet", params);
}

void taGuideDetail(int id, bool isFinal) {
    if (!CONFIG.is_ta || !models) return;
    if (models->isMainGuideFinished() && !isFinal) return;
    const Row detail = CsvParser::findCsvData("ta_guide_detail", id);
    if (!detail || detail.integerIf("max_layer") != models->abyssMaxLayer()) return;
    // Comes last, since it marks the id as sent: a step turned away above can still be reported
    // later.
    if (!sentGuideDetails.insert(id).second) return;
    taTrack("guide_detail", Value::object({{"id", id}, {"#first_check_id", getTaID()}}));
}

void clearOnReconnect() {
    sentGuideDetails.clear();
}

// How far `score` falls short of the level's safe score, in hundredths of a percent and cut to a
// whole number: 750 of 1000 gives 2500. No row or a safe score of 0 gives 0, which also avoids
// dividing by it.
int warnTeamScore(int level, double score) {
    const Row row = CsvParser::findCsvData("monster_base_num", level);
    const double safeScore = row ? row.number("safe_score") : 0;
    if (safeScore == 0 || safeScore <= score) return 0;
    return toInteger(std::floor((1 - score / safeScore) * 10000));
}

Value getHeroInfo(const Hero& hero) {
    // On iOS a hero is not described, so a caller cannot count on an object with these keys.
    if (engine::platform() == engine::Platform::Ios) return "";
    return Value::object({{"id", hero.id},
                          {"base_id", hero.base_id},
                          {"quality", hero.quality},
                          {"level", hero.level},
                          {"equips", Value::Array(hero.equips.begin(), hero.equips.end())}});
}

Value getHeroInfoAll() {
    Value team = Value::array();
    if (!models) return team;
    for (const Hero& hero : models->team()) team.push(getHeroInfo(hero));
    return team;
}

void startAsset(std::string_view id) {
    const Row row = CsvParser::findCsvData("ta_asset", id);
    // Replaces a record that is still open, whose changes are then never reported. The reason
    // stays empty when the table has no such id.
    openRecord = AssetRecord{.command = std::string(id), .reason = row ? row.text("name") : ""};
}

void onItemSync(const std::map<std::int64_t, std::int64_t>& changes) {
    if (!openRecord) return;
    for (const auto& [baseId, change] : changes) openRecord->changes[baseId] += change;
}

void endAsset() {
    // Closes the record in any case, so later changes cannot join it. One tracked item is enough
    // for the record's other changes to be reported too; without one, nothing is sent.
    const auto record = std::exchange(openRecord, std::nullopt);
    if (!record || std::ranges::none_of(record->changes, [](const auto& item) { return isTracked(item.first); }))
        return;
    trackChanges("asset_get", *record, 1);
    trackChanges("asset_cost", *record, -1);
}

void onOrderDone(const Order& order) {
    // `amount_100` goes out as it is, unlike `acc_pay`, which is divided by 100 first.
    taTrack("order_done", Value::object({{"amount_100", order.amount_100},
                                         {"currency", order.currency},
                                         {"order_id", order.order_id},
                                         {"asset_info", order.asset_info}}));
}

}
