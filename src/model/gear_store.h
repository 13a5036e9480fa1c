#pragma once

#include "model/drop/reward_info.h"
#include "model/gear_count.h"
#include "model/hero/info_hero.h"
#include "model/record_store.h"
#include "net/connection.h"
#include "runtime/csv_parser.h"
#include "runtime/manager_info.h"

#include <algorithm>
#include <type_traits>
#include <utility>

/// What the collections of cards, sigils and artifacts have in common. Only for the sources of those three models.
template <class Record, class Query>
class GearStore {
public:
    using Id = std::int64_t;
    using Handle = Ref<const Record>;

    /// `topic` is what its changes are told under, and begins the name of the "config" row with the capacity.
    GearStore(DataTopic topic, int dropType) : topic_(topic), dropType_(dropType) {}

    void query(const OnSuccess& onSuccess, const OnError& onFailure) {
        records_.clear();
        byWearer_.reset();
        queryPage({}, onSuccess, onFailure);
    }

    void sync(const std::vector<Record>& pushed) {
        std::map<Id, Handle> changed;
        for (const Record& record : pushed) {
            if (!isVoid(record)) changed[record.id] = records_.merge(record);
        }
        announce(changed);
    }

    void remove(const std::vector<Id>& ids) {
        std::map<Id, Handle> removed;
        for (const Id id : ids) {
            if (const Handle record = find(id)) removed[id] = record;
        }
        records_.remove(ids);
        announce(removed);
    }

    Handle find(Id id) const { return records_.find(id); }
    std::vector<Handle> select(const Callback<bool(const Record&)>& passes = {}) const {
        return records_.select(passes);
    }
    std::vector<Handle> unsaved() const {
        return select([](const Record& record) { return record.saved != 1; });
    }

    /// By id. It costs the same however many lie in storage.
    std::vector<Handle> wornBy(HeroId hero) {
        if (!byWearer_) {
            byWearer_.emplace();
            for (const Handle& record : select([](const Record& each) { return each.hero_id != 0; })) {
                (*byWearer_)[record->hero_id].push_back(record);
            }
        }
        const auto worn = byWearer_->find(hero);
        return worn != byWearer_->end() ? worn->second : std::vector<Handle>();
    }

    static HeroRef wearerOf(const Record& record) {
        return record.hero_id != 0 ? InfoHero::getHero(record.hero_id) : nullptr;
    }

    /// Those on no hero.
    std::vector<Handle> spare() const {
        return select([](const Record& record) { return !wearerOf(record); });
    }

    GearCount count(bool spareOnly) const {
        return {spareOnly ? static_cast<int>(spare().size()) : records_.size(),
                CsvParser::getConfig(std::string(topic_.text()) + "_count_max").integer()};
    }

    /// The entries that `filter` keeps, in `order` or else by rising `keyOf`, and by id among equals.
    template <class KeyOf>
    std::vector<rewardInfo> list(const std::vector<Handle>& records, const RewardFilter& filter,
                                 const RewardOrder& order, KeyOf keyOf) const {
        std::vector<rewardInfo> entries;
        for (const Handle& record : records) {
            rewardInfo entry{dropType_, record};
            if (!filter || filter(entry)) entries.push_back(std::move(entry));
        }
        if (order) {
            std::ranges::stable_sort(entries, order);
            return entries;
        }
        // Each key once per record, not once per comparison: it may look up sheet rows.
        std::vector<std::pair<std::invoke_result_t<KeyOf, const Record&>, std::size_t>> keys;
        keys.reserve(entries.size());
        for (const rewardInfo& entry : entries) keys.emplace_back(keyOf(*entry.record<Record>()), keys.size());
        std::ranges::stable_sort(keys, {}, [](const auto& key) -> const auto& { return key.first; });
        std::vector<rewardInfo> sorted;
        sorted.reserve(entries.size());
        for (const auto& key : keys) sorted.push_back(std::move(entries[key.second]));
        return sorted;
    }

private:
    /// An entry that leaves the kind out is a change to a record; one that says 0 is none.
    static bool isVoid(const Record& record) { return record.base_id.has() && record.base_id == 0; }

    void queryPage(const Field<std::int64_t>& start, const OnSuccess& onSuccess, const OnError& onFailure) {
        const auto load = [=, this](const typename Query::Reply& page) {
            for (const Record& record : page.list) {
                if (!isVoid(record)) *records_.merge(record) = record;
            }
            byWearer_.reset();
            if (page.next_index.has()) return queryPage(page.next_index, onSuccess, onFailure);
            onSuccess();
        };
        Connection::request(Query{.start_index = start}, load, onFailure);
    }

    void announce(const std::map<Id, Handle>& changed) {
        byWearer_.reset();
        std::vector<Id> ids;
        for (const auto& [id, record] : changed) ids.push_back(id);
        ManagerInfo::dataChange(topic_, ids, changed);
    }

    DataTopic topic_;
    int dropType_;
    RecordStore<Record> records_;
    /// Absent after a change, until it is next needed.
    std::optional<std::map<HeroId, std::vector<Handle>>> byWearer_;
};
