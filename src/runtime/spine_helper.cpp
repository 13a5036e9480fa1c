/*
 * Turns skeleton names into resource paths, and those into skeletons, event times and whole sets.
 * `createUI` makes its skeletons through `createSkeleton`, so both look up their files in the same
 * way. Event times are read straight from the JSON and need no skeleton. Their cache is the one
 * state kept here.
 */
#include "runtime/spine_helper.h"

#include "runtime/json_parser.h"
#include "runtime/resources.h"

#include <map>
#include <tuple>

namespace SpineHelper {
namespace {

std::string fileOf(const std::string& name, std::string_view extension) {
    return fmt::format("res/spine/{}/skeleton.{}", name, extension);
}

/// A file that is nowhere keeps its name, for the error to show.
std::string resolve(const std::string& path) {
    const std::string resolved = Resources::getFinalRes(path);
    return resolved.empty() ? path : resolved;
}

double readEventTime(const std::string& name, const std::string& action, const std::string& eventName) {
    const auto file = JsonParser::parse(fileOf(name, "json"));
    if (!file) return 0;
    for (const Value& event : (*file)["animations"][action]["events"].items()) {
        if (event["name"].text() == eventName) return event["time"].number();
    }
    return 0;
}

}

double getSpineEventTime(const std::string& name, const std::string& action, const std::string& eventName) {
    // A miss is kept as well: the 0 of a file that could not be read is given again without
    // another try.
    static std::map<std::tuple<std::string, std::string, std::string>, double> times;
    const auto [entry, isNew] = times.try_emplace({name, action, eventName});
    if (isNew) entry->second = readEventTime(name, action, eventName);
    return entry->second;
}

bool isPlainModelName(std::string_view name) {
    return name.find_first_of("/\\:") == std::string_view::npos && name.find("..") == std::string_view::npos;
}

bool isPackedModel(std::string_view name) {
    // The empty name passes `isPlainModelName`, so it is ruled out apart. The file check comes
    // last, so that no path is built from a name with folders in it.
    return !name.empty() && isPlainModelName(name) &&
           Resources::isFileExist("res/model/" + std::string(name) + "/model_data.json");
}

Ref<engine::Skeleton> createSkeleton(const std::string& name) {
    // `resolve` also goes along as a function, for further paths to be looked up by the same rule.
    return make<engine::Skeleton>(resolve(fileOf(name, "json")), resolve(fileOf(name, "atlas")), resolve);
}

std::vector<SetPiece> createUI(const std::string& spineName) {
    std::vector<SetPiece> pieces;
    const auto set = JsonParser::parse(fmt::format("res/spine_set/{}.json", spineName));
    if (!set) return pieces;
    for (const Value& entry : (*set)["spines"].items()) {
        const SetPiece piece{.skeleton = createSkeleton(entry["name"].text()),
                             .name = entry["name"].text(),
                             .scale = entry["scale"].number(1),
                             .yoff = entry["yoff"].number(),
                             .zOffset = entry["zoffset"].number(),
                             .layer = static_cast<int>(entry["layer"].integer())};
        // The piece is const, but its `Ref` leads to a shared skeleton, so the copy in `pieces`
        // has this scale and animation too.
        piece.skeleton->setScale(piece.scale);
        piece.skeleton->setAnimation("idle");
        pieces.push_back(piece);
    }
    return pieces;
}

}
