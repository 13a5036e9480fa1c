/*
 * Supplies maps by name and keeps the built ones in a cache. `getMapData` looks at the mark that
 * starts a name: a random map draws one of the layouts of its set by seed, a fixed one has a
 * single layout, and any other name is one map file. All three go through `cached`, which builds
 * on a miss and notes the time of use, by which `clearOnScene` later drops entries.
 */
#include "rules/rantile.h"

#include "base/error.h"
#include "base/json.h"
#include "engine/files.h"
#include "runtime/json_parser.h"
#include "runtime/log.h"
#include "runtime/random.h"
#include "runtime/time.h"

#include <map>

namespace Rantile {
namespace {

struct Entry {
    Ref<const AssembledMap> map;
    double time = 0;
};

// The keys start with "rantile_", "fixtile_" or "single_", so that a name used for two kinds of
// map does not collide.
std::map<std::string, Entry> cache;

/// The entry under the key, built if there is none, and marked as used now.
Ref<const AssembledMap> cached(const std::string& key, const Callback<AssembledMap()>& build) {
    // The build runs before anything is stored, so one that throws leaves no entry and the next
    // call tries again.
    if (!cache.contains(key)) cache.emplace(key, Entry{::make<const AssembledMap>(build())});
    Entry& entry = cache.at(key);
    entry.time = Time::time();
    return entry.map;
}

/// Map names also come from the server.
std::string checkedName(const std::string& name) {
    // The name becomes part of a path, so it is checked before any file is opened.
    if (!engine::files::staysInside(name)) fail("\"{}\" is not the name of a map", name);
    return name;
}

std::string readText(const std::string& path, bool compressed) {
    std::string text = JsonParser::getJsonStr(path, compressed);
    if (text.empty()) fail("{}: the file is missing or empty", path);
    return text;
}

Value readJson(const std::string& path, bool compressed) {
    return Json::decode(readText(path, compressed), path);
}

// Rooms are read by `readMap`, past the cache. Its decoding errors already name the room's file,
// and the handler puts the layout's path in front, so the message shows both.
AssembledMap combine(const Value& root, const Value& summary, ViewSize view, const std::string& path) {
    const RoomAssembly::Sources sources{.readMap = readMap,
                                        .pickSample = [](int count) { return Unseeded::nextInt(0, count - 1); },
                                        .warn = [](const std::string& message) { Log::warn("{}", message); }};
    try {
        return RoomAssembly::combine(root, summary, view, sources);
    } catch (const Error& error) {
        fail("{}: {}", path, error.what());
    }
}

}

MapFile readMap(const std::string& name) {
    const std::string path = "res/map/" + checkedName(name) + "/data.json";
    return MapFile::decode(readText(path, true), path);
}

// Drops the first character as the mark without looking at it, so the name must have one. `code`
// only goes to the log.
Ref<const AssembledMap> make(const std::string& mapName, std::int64_t seed, ViewSize view, std::string_view code) {
    const std::string set = checkedName(mapName.substr(1));
    const std::string folder = "res/rantile/" + set;
    const Value summary = readJson(folder + "/summary.json", false);
    const int amount = static_cast<int>(summary["amount"].integer());
    if (amount < 1) fail("{}/summary.json: \"amount\" must be at least 1", folder);
    // The same seed and amount give the same layout. Layouts count from 1 and the array from 0, so
    // layout 3 is read from place 2 below.
    const int index = Random(static_cast<double>(seed)).getInt(1, amount);
    Log::debug("rantile {} {}: seed {} draws layout {}", code, set, seed, index);

    // The key holds the layout and not the seed, so seeds that draw the same layout share one map,
    // along with the unseeded picks made when it was built.
    return cached(fmt::format("rantile_{}_{}", set, index), [&] {
        const std::string path = folder + "/maps.json";
        const Value layouts = readJson(path, true);
        const Value& root = layouts[static_cast<size_t>(index - 1)]["root"];
        if (!root.isObject()) fail("{}: there is no layout {}", path, index);
        return combine(root, summary, view, path);
    });
}

Ref<const AssembledMap> makeFix(const std::string& mapName, ViewSize view) {
    const std::string name = checkedName(mapName.substr(1));
    return cached("fixtile_" + name, [&] {
        const std::string path = "res/fixtile/" + name + ".json";
        const Value layout = readJson(path, false);
        const Value& root = layout["root"];
        if (!root.isObject()) fail("{}: \"root\" is missing", path);
        // A single room needs no assembly: its map file is taken as it is, `rooms` stays empty,
        // and an "abyssEventID" of the root is written to each of its events.
        if (layout["count"].integer() != 1) return combine(root, layout, view, path);

        AssembledMap single{.file = readMap(root["name"].text()), .rooms = {}};
        if (!root.has("abyssEventID")) return single;
        for (MapEventData& event : single.file.eventData) event.abyssEventID = root["abyssEventID"].integer();
        return single;
    });
}

Ref<const MapFile> getMapData(const std::string& name, std::int64_t seed, ViewSize view) {
    const auto readSingle = [&] { return AssembledMap{.file = readMap(name), .rooms = {}}; };
    const Ref<const AssembledMap> map = name.starts_with(kRandomMark)  ? make(name, seed, view, "getMapData")
                                        : name.starts_with(kFixedMark) ? makeFix(name, view)
                                                                       : cached("single_" + name, readSingle);
    // The file is a member of the cached map, so its `Ref` is made from that of the map.
    return map.share(map->file);
}

// Drops what was last asked for more than a minute ago. Each hit in `cached` renews the time, so a
// map in steady use stays.
void clearOnScene() {
    const double oldest = Time::time() - Time::SECONDS_PER_MIN;
    std::erase_if(cache, [&](const auto& entry) { return entry.second.time < oldest; });
}

void clear() {
    cache.clear();
}

}
