/*
 * Keeps the records of the codex entries that the player has met and reports new meetings to the
 * server. `meet` finds the entry of a monster, stops if there is nothing new, and sends the
 * request. The records themselves change only through `onQuery` and `sync`, so affixes on their
 * way wait in `pendingAffixes` until their request is answered. Tabs, lists and counts join the
 * sheet's rows with the records at each call.
 */
#include "model/manual/info_manual_monster.h"

#include "model/caution.h"
#include "model/load_then.h"
#include "model/record_store.h"
#include "model/user/info_user.h"
#include "model/world/info_world.h"
#include "net/connection.h"
#include "runtime/cache_data.h"
#include "runtime/csv_parser.h"
#include "runtime/manager_info.h"
#include "runtime/notify.h"
#include "runtime/sheet_util.h"
#include "runtime/string_util.h"

#include <algorithm>
#include <map>

namespace InfoManualMonster {
namespace {

using proto::manualMonsterInfo;

constexpr std::string_view kSheet = "manual_monster";
constexpr int kNewEntryCaution = 100001;

RecordStore<manualMonsterInfo, &manualMonsterInfo::base_id> records;
/// The affixes of meets sent and not yet answered, by entry: the record lacks them until the push.
std::map<int, std::vector<std::string>> pendingAffixes;

bool isNew(int manualID) {
    const auto record = records.find(manualID);
    return record && record->is_new == 1;
}

std::vector<std::string> affixesMet(int manualID) {
    const auto record = records.find(manualID);
    std::vector<std::string> ids = StringUtil::split(record ? *record->affix_arr : "", ",");
    // The record holds its affixes as one text, such as "5,7". An empty piece is no affix, and
    // left in it would be joined into the list that `meet` sends.
    std::erase(ids, "");
    return ids;
}

std::vector<Row> entriesOf(const Cell& abyssTerrain) {
    return CsvParser::getCsvList(kSheet, {.filters = {{"map", abyssTerrain}}});
}

void announceNewEntry(int manualID) {
    // The entry's first monster stands for it, whichever of its monsters was met.
    const int monsterID = CsvParser::getCsvData(kSheet, manualID).integer("monster_1");
    notify::dispatch(kCautionPush, {.base_id = kNewEntryCaution, .id = monsterID});
}

}

void init() {
    Connection::listen<proto::manual_monster_sync>(sync);
}

void query(OnSuccess onSuccess, OnError onFailure) {
    Connection::request(proto::manual_monster_query{}, loadThen(onQuery, onSuccess), onFailure);
}

void onQuery(const proto::manual_monster_query::Reply& reply) {
    records.replace(reply.list);
}

void sync(const proto::manual_monster_sync& push) {
    records.merge(*push.list);
    ManagerInfo::dataChange(InfoManualMonster::kTopic);
}

void meet(int monsterID, const Cell& affixID, OnSuccess onSuccess, OnError onFailure) {
    // Without a login (the emulator started by its flag) there is no codex to record the monster in.
    if (!InfoUser::isLogin) return;
    const std::optional<int> id = getManualByMonster(monsterID);
    // A monster outside the codex ends here, and so does a recorded entry met without an affix. An
    // entry not yet recorded goes on even without one.
    if (!id || (records.find(*id) && !affixID.isSet())) return;

    proto::manual_monster_meet request{.id = *id};
    std::optional<std::string> sentAffix;
    if (affixID.isSet()) {
        std::vector<std::string> affixes = affixesMet(*id);
        if (std::ranges::count(affixes, affixID.text()) > 0) return;
        // The request carries a whole list, not just the new affix. With 5 recorded, 7 still
        // unanswered and 9 met now, it sends "5,7,9"; without this step 7 would be missing from
        // it.
        for (const std::string& pending : pendingAffixes[*id]) {
            // A push may have recorded a pending affix before its request was answered, so it is
            // checked against the list.
            if (std::ranges::count(affixes, pending) == 0) affixes.push_back(pending);
        }
        if (std::ranges::count(affixes, affixID.text()) == 0) affixes.push_back(affixID.text());
        request.affix_arr = StringUtil::join(affixes, ",");
        sentAffix = affixID.text();
        // One copy for each request: two open requests for the same affix hold two copies, and
        // each answer takes away one.
        pendingAffixes[*id].push_back(*sentAffix);
    }
    // Runs when the answer comes, long after this call may have ended, so it holds its values by
    // copy.
    const auto answered = [id = *id, sentAffix] {
        if (!sentAffix) return;
        auto& pending = pendingAffixes[id];
        if (const auto it = std::ranges::find(pending, *sentAffix); it != pending.end()) pending.erase(it);
        if (pending.empty()) pendingAffixes.erase(id);
    };
    const auto recorded = [=](const auto& reply) {
        // Pending affixes are settled before the callback, so that a `meet` called from there does
        // not count this request as open.
        answered();
        if (reply.is_new == 1) announceNewEntry(*id);
        onSuccess();
    };
    const auto refused = [=](const std::string& err) {
        // A refused affix stops being pending too; later lists leave it out unless it is met
        // again.
        answered();
        onFailure(err);
    };
    Connection::request(std::move(request), recorded, refused);
}

void mark(const std::vector<int>& arr, OnSuccess onSuccess, OnError onFailure) {
    std::vector<std::int64_t> unseen;
    // Ids without a record, or already seen, are left out.
    std::ranges::copy_if(arr, std::back_inserter(unseen), isNew);
    if (!unseen.empty()) Connection::request(proto::manual_monster_mark{.id_arr = unseen}, onSuccess, onFailure);
}

std::vector<Label> getLabelList() {
    std::vector<Label> tabs;
    for (const Row& entry : CsvParser::getCsvList(kSheet)) {
        const Row terrain = CsvParser::getCsvData("abyss_terrain", entry["map"]);
        // A terrain without "area_open" is always listed. One that needs area 3 is skipped while
        // the player's abyss area is 2 and listed from 3 on.
        if (terrain.isSet("area_open") && terrain.integer("area_open") > InfoWorld::getAbyssArea()) continue;
        auto tab = std::ranges::find(tabs, terrain, &Label::csv);
        // Tabs stand in the order in which the entries first name their terrains. The iterator is
        // taken anew from `insert`, since growing the vector may make the old one invalid.
        if (tab == tabs.end()) tab = tabs.insert(tab, {.csv = terrain});
        if (isNew(entry.id())) ++tab->newCount;
    }
    return tabs;
}

int countRedot() {
    int sum = 0;
    for (const Label& tab : getLabelList()) sum += tab.newCount;
    return sum;
}

std::vector<std::variant<Header, Block>> getList(const Cell& abyssTerrain) {
    // The descending order puts the highest class first: 12, then 11, then 2.
    std::map<int, Block, std::greater<>> byClass;
    for (const Row& entry : entriesOf(abyssTerrain)) {
        byClass[entry.integer("class")].monsters.push_back({entry, records.find(entry.id())});
    }
    std::vector<std::variant<Header, Block>> list;
    for (auto& [monsterClass, block] : byClass) {
        list.emplace_back(Header{monsterClass});
        // The map is local and each block is used once, so its monsters can be moved out.
        list.emplace_back(std::move(block));
    }
    return list;
}

Collected getCollectNum(const Cell& abyssTerrain) {
    Collected counted;
    for (const Row& entry : entriesOf(abyssTerrain)) {
        ++counted.total;
        if (records.find(entry.id())) ++counted.collected;
    }
    return counted;
}

std::vector<Affix> getAffixList(int manualID) {
    const std::vector<std::string> met = affixesMet(manualID);
    std::vector<Affix> affixes;
    for (const Cell& monsterID : SheetUtil::getColumnValueList(CsvParser::getCsvData(kSheet, manualID), "monster_")) {
        for (const std::string& choice :
             StringUtil::split(CsvParser::getCsvData("monster", monsterID).text("affix"), ";")) {
            // Each choice is an id with an optional part after a colon: "31:2;45" gives 31 and 45.
            // Without a colon, `find` returns npos and the whole text is kept.
            const std::string id = choice.substr(0, choice.find(':'));
            // Monsters of one entry may share an affix; it is listed once, at its first place.
            if (id.empty() || std::ranges::count(affixes, id, &Affix::id) > 0) continue;
            affixes.push_back({id, std::ranges::count(met, id) > 0});
        }
    }
    return affixes;
}

std::optional<int> getManualByMonster(int monsterID) {
    using EntryMap = std::map<int, int>;
    constexpr std::string_view kKey = "InfoManualMonster_monsterToManual";
    // The sheet is turned around once, from entry to monsters into monster to entry, and built
    // again whenever the cache lacks it.
    if (!CacheData::find(kKey)) {
        EntryMap entries;
        for (const Row& entry : CsvParser::getCsvRaw(kSheet)) {
            // A monster named by two entries belongs to the later row, which overwrites the
            // earlier.
            for (const Cell& id : SheetUtil::getColumnValueList(entry, "monster_")) entries[id.integer()] = entry.id();
        }
        CacheData::set(kKey, std::move(entries));
    }
    const EntryMap& entries = *CacheData::get<EntryMap>(kKey);
    return entries.contains(monsterID) ? std::optional(entries.at(monsterID)) : std::nullopt;
}

int getQuality(int monsterClass) {
    enum { kMinion = 2, kElite = 11, kBoss = 12 };
    switch (monsterClass) {
    case kBoss: return 4;
    case kElite: return 3;
    case kMinion: return 2;
    // Any other class, such as 5, gets the lowest quality given here.
    default: return 1;
    }
}

}
