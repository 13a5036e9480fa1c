// The shown home's furniture with the editor's history, its music, and the lists that the home's screens show.

#include "model/home/home_state.h"
#include "model/home/info_home.h"

#include "base/json.h"
#include "base/wire/record.h"
#include "net/connection.h"
#include "runtime/csv_parser.h"
#include "runtime/notify.h"
#include "runtime/ports/hud.h"
#include "runtime/ports/map_state.h"
#include "runtime/random.h"
#include "runtime/sound.h"

#include <algorithm>
#include <map>

namespace InfoHome {
namespace {

constexpr int kFullTurn = 360;

// The working copy that the editor changes. The text in `shown.data.device_str` stays as last
// loaded or saved until saveDevice succeeds, which is what lets cancelReset go back to it.
std::vector<proto::homeDevice> devices;
MusicData music;
// Each entry is the whole furniture list as text, not a single step, so undo and redo need to
// decode just one entry.
std::vector<std::string> history;
// The number of entries up to and including the current one: the current state is at historyIndex
// - 1, and entries from historyIndex on can be redone. It is 0 until a first entry exists and
// never exceeds the size of `history`.
int historyIndex = 0;

bool sameSpot(const proto::homeDevice& device, int base_id, int x, int y) {
    return device.base_id == base_id && device.x == x && device.y == y;
}

std::vector<proto::homeDevice>::iterator findSpot(int base_id, int x, int y) {
    // Pieces carry no id of their own, so item and place identify them. The angle is not compared,
    // and of several identical pieces the first is found.
    return std::ranges::find_if(devices, [&](const auto& device) { return sameSpot(device, base_id, x, y); });
}

/// Placed pieces by item; only those on the loaded map when `onMapOnly`.
std::map<int, std::int64_t> placedCounts(bool onMapOnly) {
    std::map<int, std::int64_t> counts;
    for (const proto::homeDevice& device : devices) {
        if (onMapOnly && !ports::hasTile(static_cast<int>(*device.x), static_cast<int>(*device.y))) continue;
        ++counts[static_cast<int>(*device.base_id)];
    }
    return counts;
}

/// A record whose item has no "device" row cannot be drawn or counted.
bool isFurniture(std::int64_t item_id) {
    const Row item = CsvParser::findCsvData("item", item_id);
    return item && item.integer("type") == DEVICE && CsvParser::findCsvData("device", item.integer("use_value1"));
}

bool isInteger(const Value& record, std::string_view key) {
    return record[key].isInteger();
}

/// A record with its three places as whole numbers, and an angle that is one if it is there.
std::optional<proto::homeDevice> deviceOf(const Value& record) {
    if (!record.isObject() || !isInteger(record, "base_id") || !isInteger(record, "x") || !isInteger(record, "y")) {
        return std::nullopt;
    }
    if (!isFurniture(record["base_id"].integer())) return std::nullopt;
    proto::homeDevice device{
        .base_id = record["base_id"].integer(), .x = record["x"].integer(), .y = record["y"].integer()};
    if (record.has("angle")) {
        if (!isInteger(record, "angle")) return std::nullopt;
        device.angle = record["angle"].integer();
    }
    return device;
}

bool isSong(std::int64_t item_id) {
    const Row item = CsvParser::findCsvData("item", item_id);
    return item && item.integer("type") == SONG;
}

void replaceDevices(std::vector<proto::homeDevice> list) {
    devices = std::move(list);
    notify::dispatch(kDeserialize);
}

}

std::vector<proto::homeDevice> decodeDevices(const std::string& text) {
    std::vector<proto::homeDevice> list;
    // Text that does not decode to an array gives an empty list, while a single record that
    // deviceOf rejects is left out and its neighbours stay.
    const std::optional<Value> decoded = Json::tryDecode(text);
    if (!decoded || !decoded->isArray()) return list;
    for (const Value& record : decoded->items()) {
        if (auto device = deviceOf(record)) list.push_back(*device);
    }
    return list;
}

std::string encodeDevices(const std::vector<proto::homeDevice>& list) {
    Value array = Value::array();
    for (const proto::homeDevice& device : list) array.push(proto::toValue(device));
    return Json::encode(array);
}

MusicData decodeMusic(const std::string& text) {
    MusicData settings;
    const std::optional<Value> decoded = Json::tryDecode(text);
    if (!decoded || !decoded->isObject()) return settings;
    for (const Value& entry : (*decoded)["list"].items()) {
        if (entry.isInteger() && isSong(entry.integer())) settings.list.push_back(static_cast<int>(entry.integer()));
    }
    // Any other value, or none, leaves the order at the default of MusicData.
    if ((*decoded)["order"].isInteger() && (*decoded)["order"].integer() == kOrderShuffled) {
        settings.order = kOrderShuffled;
    }
    return settings;
}

std::string encodeMusic(const MusicData& settings) {
    Value list = Value::array();
    for (const int item : settings.list) list.push(item);
    return Json::encode(Value::object({{"list", list}, {"order", settings.order}}));
}

// ---- Furniture

void mapInit() {
    devices = decodeDevices(shown.data.device_str);
    // Pieces without a tile leave the working list, so countDevice does not count them and the
    // next save writes the text without them. The map's tiles must therefore be in place before
    // this runs.
    std::erase_if(devices, [](const proto::homeDevice& device) {
        return !ports::hasTile(static_cast<int>(*device.x), static_cast<int>(*device.y));
    });
    music = decodeMusic(shown.data.music_str);
}

const std::vector<proto::homeDevice>& getDeviceData() {
    return devices;
}

DeviceCount countDevice() {
    const Row row = shownMapRow();
    return {static_cast<int>(devices.size()), row ? row.integer("device_max") : 0};
}

void addDevice(int base_id, int x, int y) {
    devices.push_back({.base_id = base_id, .x = x, .y = y});
    // Comes after the push, because the entry records the list as it stands at this moment.
    addHistory();
}

void removeDevice(int base_id, int x, int y) {
    const auto found = findSpot(base_id, x, y);
    if (found == devices.end()) return;
    // Unlike addDevice, this makes no history entry; the removal becomes a step of its own only
    // through a call of addHistory.
    devices.erase(found);
    notify::dispatch(kDeserialize);
}

std::optional<int> turnDevice(int base_id, int x, int y, int angle) {
    const auto found = findSpot(base_id, x, y);
    if (found == devices.end()) return std::nullopt;
    // One correction by a full turn is enough as long as the old angle lies between 0 and 360 and
    // the step is no larger than a full turn. So 270 + 180 = 450 becomes 90, and 0 - 90 becomes
    // 270. A sum of exactly 360 is kept as 360.
    int turned = static_cast<int>(*found->angle) + angle;
    if (turned < 0) turned += kFullTurn;
    if (turned > kFullTurn) turned -= kFullTurn;
    found->angle = turned;
    return turned;
}

const proto::homeDevice* findDeviceData(int item_id) {
    const auto found = std::ranges::find(devices, item_id, [](const auto& device) { return *device.base_id; });
    // The pointer leads into `devices` itself, so it must not be kept across a call that adds,
    // removes or replaces pieces.
    return found == devices.end() ? nullptr : &*found;
}

Ref<Npc> findDeviceNPC(int item_id) {
    const Row item = CsvParser::findCsvData("item", item_id);
    return item ? ports::findDevice(static_cast<int>(item.integer("use_value1"))) : nullptr;
}

// ---- History

void resetHistory() {
    // The starting state is an entry too, which gives the first undo something to return to.
    history = {encodeDevices(devices)};
    historyIndex = 1;
}

void addHistory() {
    std::string text = encodeDevices(devices);
    // An unchanged list adds nothing. Because this returns before the cut below, the entries that
    // can still be redone survive as well.
    if (historyIndex >= 1 && history.at(static_cast<std::size_t>(historyIndex - 1)) == text) return;
    // Cuts off what was undone before the new state is added. With three entries and historyIndex
    // 2, the third is dropped and the new text takes its place, so size and index are both 3
    // afterwards.
    history.resize(static_cast<std::size_t>(historyIndex));
    history.push_back(std::move(text));
    historyIndex = static_cast<int>(history.size());
}

History getHistory() {
    return {history, historyIndex};
}

void undo() {
    // The first entry is the starting state, with nothing before it to go back to.
    if (historyIndex <= 1) return;
    --historyIndex;
    replaceDevices(decodeDevices(history.at(static_cast<std::size_t>(historyIndex - 1))));
}

void redo() {
    if (historyIndex >= static_cast<int>(history.size())) return;
    // Moving the index first makes the read below hit the following entry: from 1 of 3 it becomes
    // 2 and history[1] is decoded.
    ++historyIndex;
    replaceDevices(decodeDevices(history.at(static_cast<std::size_t>(historyIndex - 1))));
}

void cancelReset() {
    // The list has to be reloaded first, since resetHistory encodes whatever `devices` holds.
    // mapInit also reads the music again, so unsaved changes to the playlist are dropped too.
    mapInit();
    resetHistory();
}

void saveDevice(OnSuccess onSuccess, OnError onFailure) {
    // Encoded once, so that the text stored on success is the one that was sent. Edits made while
    // the request is under way are not mistaken for saved ones.
    std::string text = encodeDevices(devices);
    const auto saved = [=](const auto&) {
        shown.data.device_str = text;
        onSuccess();
    };
    Connection::request(proto::home_device_save{.device_str = text}, saved, onFailure);
}

// ---- Lists

std::vector<ItemLeft> getDeviceItems(int subtype) {
    const auto placed = placedCounts(true);
    std::vector<ItemLeft> left;
    for (const InfoItem::ItemRef& item : InfoItem::getList({DEVICE}, subtype)) {
        const auto found = placed.find(static_cast<int>(*item->base_id));
        // An item owned five times with three pieces on the map leaves 2. At 0 or below it is not
        // listed.
        const std::int64_t num = *item->num - (found == placed.end() ? 0 : found->second);
        if (num > 0) left.push_back({static_cast<int>(*item->base_id), num});
    }
    return left;
}

std::vector<InfoItem::ItemRef> getLandItems() {
    std::vector<InfoItem::ItemRef> lands = InfoItem::getList({LAND});
    const auto shownMap = [](const InfoItem::ItemRef& item) {
        const Row row = CsvParser::findCsvData("item", *item->base_id);
        return row && row.integer("use_value1") == shown.data.map_id;
    };
    // Brings the land of the shown map to the front. The stable form keeps the remaining lands in
    // the order of the item list.
    std::ranges::stable_partition(lands, shownMap);
    return lands;
}

std::vector<BuildingDevice> getBuildingDeviceItems() {
    // No tile is asked for here, because all that matters below is whether the item occurs among
    // the pieces.
    const auto placed = placedCounts(false);
    std::vector<BuildingDevice> list;
    for (const InfoItem::ItemRef& item : InfoItem::getList({DEVICE})) {
        const Row itemRow = CsvParser::findCsvData("item", *item->base_id);
        const Row device = itemRow ? CsvParser::findCsvData("device", itemRow.integer("use_value1")) : Row();
        if (!device || device.text("building").empty()) continue;
        list.push_back({item, device.integer("building"), placed.contains(static_cast<int>(*item->base_id))});
    }
    // Placed items come first, and the ids order the items inside each group. Ids are compared
    // only when `placed` is equal, which keeps the ordering consistent as the sort requires.
    std::ranges::stable_sort(list, [](const BuildingDevice& a, const BuildingDevice& b) {
        if (a.placed != b.placed) return a.placed;
        return a.item->base_id < b.item->base_id;
    });
    return list;
}

// ---- Music

const MusicData& getMusicData() {
    return music;
}

void setMusicList(std::vector<int> list) {
    // Changes the working settings only. What is playing stays as it is until initMusic runs, and
    // the stored text until saveMusic succeeds.
    music.list = std::move(list);
}

void setMusicOrder(int order) {
    music.order = order;
}

bool initMusic() {
    if (music.list.empty()) return false;
    // A copy, so shuffling leaves the player's own order in `music.list` untouched.
    std::vector<int> order = music.list;
    if (music.order == kOrderShuffled) {
        std::vector<int> left = std::move(order);
        order.clear();
        while (!left.empty()) {
            // Each round moves one random song out of `left`, so every entry of the list is used
            // exactly once. The pick must stay between 0 and size - 1, the valid indexes.
            const int pick = Unseeded::nextInt(0, static_cast<int>(left.size()) - 1);
            order.push_back(left.at(static_cast<std::size_t>(pick)));
            left.erase(left.begin() + pick);
        }
    }
    std::vector<std::string> names;
    for (const int item : order) {
        const Row row = CsvParser::findCsvData("item", item);
        const std::string name = row ? row.text("use_value1") : std::string();
        if (!name.empty()) names.push_back(name);
    }
    // A list with songs can still yield no names, when the rows are absent or their text is empty.
    // False tells the caller that nothing was started.
    if (names.empty()) return false;
    Sound::playMusicList(names);
    return true;
}

void saveMusic(OnSuccess onSuccess, OnError onFailure) {
    std::string text = encodeMusic(music);
    const auto saved = [=](const auto&) {
        shown.data.music_str = text;
        // An emptied playlist starts nothing: the map's own music takes over from the old songs.
        if (!initMusic()) {
            Sound::stopMusicList();
            ports::playMapBgm();
        }
        onSuccess();
    };
    Connection::request(proto::home_music_save{.music_str = text}, saved, onFailure);
}

}
