#pragma once

#include "base/callback.h"
#include "base/ref.h"
#include "base/wire/record.h"

#include <cstdint>
#include <map>
#include <vector>

/// A model's records, by the id that the server gave them. A push is merged into the stored record, so whoever holds
/// a `Ref` sees it; a record that is removed lives on for those who still hold it.
template <class Record, auto key = &Record::id>
class RecordStore {
public:
    using Id = std::int64_t;
    using Handle = Ref<const Record>;

    bool empty() const { return records_.empty(); }
    int size() const { return static_cast<int>(records_.size()); }
    void clear() { records_.clear(); }

    /// Absent when there is no such record.
    Ref<Record> find(Id id) const {
        const auto found = records_.find(id);
        return found != records_.end() ? found->second : nullptr;
    }

    /// Of the records that pass, the one with the lowest id.
    Handle findIf(const Callback<bool(const Record&)>& passes) const {
        for (const auto& [id, record] : records_) {
            if (passes(*record)) return record;
        }
        return nullptr;
    }

    /// The records that pass, or all without a filter, by rising id.
    std::vector<Handle> select(const Callback<bool(const Record&)>& passes = {}) const {
        std::vector<Handle> selected;
        for (const auto& [id, record] : records_) {
            if (!passes || passes(*record)) selected.push_back(record);
        }
        return selected;
    }

    /// Adds the record, or copies the fields that it carries into the one with its id.
    Ref<Record> merge(const Record& pushed) {
        Ref<Record>& stored = records_[(pushed.*key).get()];
        if (stored) {
            proto::merge(*stored, pushed);
        } else {
            stored = make<Record>(pushed);
        }
        return stored;
    }

    /// Returns the ids, for the change event.
    std::vector<Id> merge(const std::vector<Record>& pushed) {
        std::vector<Id> ids;
        for (const Record& record : pushed) {
            merge(record);
            ids.push_back((record.*key).get());
        }
        return ids;
    }

    /// Takes the reply of a query. Whoever holds a record that is still there sees its new state.
    void replace(const std::vector<Record>& all) {
        auto before = std::exchange(records_, {});
        for (const Record& record : all) {
            const Id id = (record.*key).get();
            Ref<Record> kept = before[id] ? before[id] : make<Record>();
            *kept = record;
            records_[id] = kept;
        }
    }

    /// Returns the ids that had a record.
    std::vector<Id> remove(const std::vector<Id>& ids) {
        std::vector<Id> removed;
        for (const Id id : ids) {
            if (records_.erase(id) > 0) removed.push_back(id);
        }
        return removed;
    }

private:
    std::map<Id, Ref<Record>> records_;
};
