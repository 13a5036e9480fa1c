#pragma once

#include "base/callback.h"
#include "runtime/cell.h"
#include "runtime/event_name.h"

#include <any>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Node;
}

/// What one `dataChange` says has changed.
struct DataChange {
    /// The ids of the changed records, or the names of the changed fields of a single record.
    std::vector<std::string> ids;
    /// Whatever else the model tells its listeners, such as the changed records; its header names the type.
    std::any changed;

    bool contains(const TextId& id) const;

    /// Null when the model told nothing, or something else.
    template <class T>
    const T* changedAs() const {
        return std::any_cast<T>(&changed);
    }
};

/// The data-change hub: models call `dataChange` after a merge, and screens follow with `onDataChange`.
namespace ManagerInfo {

/// Raises "<topic>_change:<id>" for each id, then "<topic>_change".
void dataChange(DataTopic topic, DataChange change = {});

/// `dataChange(InfoHero::kTopic, heroIds)`, for any list of numbers or texts.
template <class Ids>
    requires requires(const Ids& ids) { TextId(*ids.begin()); } && (!std::convertible_to<Ids, std::string_view>)
void dataChange(DataTopic topic, const Ids& ids, std::any changed = {}) {
    DataChange change{.changed = std::move(changed)};
    for (const auto& id : ids) change.ids.push_back(TextId(id).text());
    dataChange(topic, std::move(change));
}

/// `dataChange` for one record.
void recordChange(DataTopic topic, const TextId& id, std::any changed = {});

/// Takes the change, or nothing.
using OnChange = Callback<void(const DataChange&)>;
using DataTopics = std::initializer_list<DataTopic>;

/// Follows every change of the data until `view` is cleaned up; without a view, for the whole run.
void onDataChange(engine::Node* view, DataTopic topic, const OnChange& handler);
void onDataChange(engine::Node* view, DataTopics topics, const OnChange& handler);
/// Follows one record.
void onDataChange(engine::Node* view, DataTopic topic, const TextId& id, const Callback<void()>& handler);
void onDataChange(engine::Node* view, DataTopics topics, const TextId& id, const Callback<void()>& handler);

/// Holds changes back. Locks are not counted: one unlock releases them.
void lockDataChange();
/// Raises each held event once; of several changes of one name, the first is told.
void unlockDataChange();
/// Unlocks and forgets what was held.
void clear();

/// Expands the tags of story and hint texts: "{nickname}", "{item:100100.name}".
std::string parse(std::string_view text, bool coloured = false);
/// The value of one tag, given without its braces.
std::optional<std::string> parseTag(std::string_view tag, bool coloured = false);

}
