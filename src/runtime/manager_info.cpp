/*
 * Turns data changes into named notifications, and expands the data tags in texts. A change
 * becomes one event for each record and one for the topic; `raise` dispatches them at once or,
 * while locked, keeps them in `held` until the unlock. Followers register under the same key
 * strings that the events carry. Separately, `parse` passes each tag to `parseTag`, which looks
 * its value up in the sheets or the player's data.
 */
#include "runtime/manager_info.h"

#include "runtime/cell.h"
#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "runtime/notify.h"
#include "runtime/ports/models.h"
#include "runtime/sheet_util.h"
#include "runtime/string_util.h"

#include <algorithm>

bool DataChange::contains(const TextId& id) const {
    return std::ranges::find(ids, id.view()) != ids.end();
}

namespace ManagerInfo {
namespace {

struct Event {
    std::string key;
    DataChange change;
};

/// Present while locked. In the order in which they came.
std::optional<std::vector<Event>> held;

std::string nameKey(DataTopic topic) {
    return fmt::format("{}_change", topic.text());
}

// For a topic text of "bag" and the id 7 this gives "bag_change:7", beside "bag_change" for the
// whole topic. Raising and following both build their keys here, so a new format reaches both
// sides.
std::string recordKey(DataTopic topic, std::string_view id) {
    return fmt::format("{}_change:{}", topic.text(), id);
}

void raise(Event event) {
    if (!held) return notify::dispatch(EventName(event.key), Payload(event.change));
    // Duplicates are judged by key alone. If records 1 and 2 of a topic change in turn while
    // locked, both record events are held, but the topic's event keeps only the ids of the first
    // change.
    if (std::ranges::find(*held, event.key, &Event::key) == held->end()) held->push_back(std::move(event));
}

void follow(engine::Node* view, const std::string& key, const OnChange& handler) {
    const Signal<DataChange> signal{key};
    view ? notify::safeRegister(view, signal, handler) : notify::registerHandler(signal, handler);
}

/// The tags that read a sheet, by how their key begins.
struct SheetTag {
    std::string_view beginning;
    std::string_view sheet;
    /// Read in place of the field that the tag names.
    std::string_view fixedColumn = {};
};

// The first entry whose beginning fits wins, so "mon:5" and "monster:5" both read the sheet
// "monster". An entry that begins like an earlier one has to stand before it.
constexpr SheetTag kSheetTags[] = {
    {"item", "item"},   {"equip", "equip"}, {"pet", "pet"},         {"npc", "npc"},
    {"mon", "monster"}, {"quest", "quest"}, {"dungeon", "dungeon"}, {"word", "word", "desc"},
};

Cell valueOfTag(std::string_view key, std::string_view field) {
    if (key == "player") return ports::playerHeroField(field);
    const auto keyParts = StringUtil::split(key, ":");
    Cell id = keyParts.size() > 1 ? Cell(keyParts[1]) : Cell();
    for (const SheetTag& tag : kSheetTags) {
        if (!key.starts_with(tag.beginning)) continue;
        // "{dungeon.name}" without an id means the dungeon that the player is in.
        if (id.isAbsent() && tag.sheet == "dungeon") id = ports::currentDungeonId();
        const Row row = id.has() ? CsvParser::findCsvData(tag.sheet, id) : Row();
        return row ? row[tag.fixedColumn.empty() ? field : tag.fixedColumn] : Cell();
    }
    if (!key.starts_with("hero_equip")) return {};
    // Several numbers may follow the colon, parted by commas: "hero_equip:3,1" hands "3;1" to
    // `getIntegers`.
    return ports::playerEquipField(SheetUtil::getIntegers(StringUtil::replaceAll(id.text(), ",", ";")), field);
}

}

void dataChange(DataTopic topic, DataChange change) {
    // Record events carry no ids or data, as their handlers take nothing. This loop has to come
    // before the topic's event, which moves `change` away.
    for (const std::string& id : change.ids) raise({.key = recordKey(topic, id)});
    raise({.key = nameKey(topic), .change = std::move(change)});
}

void recordChange(DataTopic topic, const TextId& id, std::any changed) {
    dataChange(topic, DataChange{.ids = {id.text()}, .changed = std::move(changed)});
}

void onDataChange(engine::Node* view, DataTopic topic, const OnChange& handler) {
    follow(view, nameKey(topic), handler);
}

void onDataChange(engine::Node* view, DataTopics topics, const OnChange& handler) {
    for (const DataTopic topic : topics) onDataChange(view, topic, handler);
}

void onDataChange(engine::Node* view, DataTopic topic, const TextId& id, const Callback<void()>& handler) {
    follow(view, recordKey(topic, id.view()), handler);
}

void onDataChange(engine::Node* view, DataTopics topics, const TextId& id, const Callback<void()>& handler) {
    for (const DataTopic topic : topics) onDataChange(view, topic, id, handler);
}

void lockDataChange() {
    // A second lock keeps what is already held; a fresh list would lose those events.
    if (!held) held.emplace();
}

void unlockDataChange() {
    // Unlocked first, so that a handler that throws, or changes data itself, loses nothing later.
    const auto released = std::exchange(held, std::nullopt);
    if (!released) return;
    for (const Event& event : *released) notify::dispatch(EventName(event.key), Payload(event.change));
}

void clear() {
    held.reset();
}

std::string parse(std::string_view text, bool coloured) {
    const auto transform = [coloured](const std::string& tag, bool, const std::string&) {
        return parseTag(tag, coloured);
    };
    return StringUtil::replaceTag(text, transform, {});
}

std::optional<std::string> parseTag(std::string_view tag, bool coloured) {
    const auto parts = StringUtil::splitViews(tag, ".");
    // Returned before the colouring, so a nickname stays plain even when `coloured` is set.
    if (parts[0] == "nickname") return ports::nickName();
    // A tag without a field asks for the name: "item:100100" is read as "item:100100.name".
    const Cell value = valueOfTag(parts[0], parts.size() > 1 ? parts[1] : "name");
    if (value.isAbsent()) return std::nullopt;
    const std::string text = Localization::getText(value.text());
    return coloured ? "[color=238,199,111]" + text + "[/color]" : text;
}

}
