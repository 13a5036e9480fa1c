#include "runtime/resources.h"

#include "engine/files.h"

#include <map>

namespace Resources {
namespace {

std::optional<std::string> overrideOf(std::string_view path) {
    auto found = updatedFilesMap.find(path);
    if (found == updatedFilesMap.end()) found = updatedFilesMap.find("res/" + std::string(path));
    return found == updatedFilesMap.end() ? std::nullopt : std::optional(found->second);
}

/// Each hit of a battle starts skeletons and sounds, and every look-up of a file asks the file system at each search
/// path; a file once found stays where it is until the files change.
std::string foundInPack(std::string_view path) {
    static std::map<std::string, std::string, std::less<>> found;
    static std::uint64_t asOf = 0;
    if (asOf != engine::files::changeCount()) {
        found.clear();
        asOf = engine::files::changeCount();
    }
    if (const auto known = found.find(path); known != found.end()) return known->second;
    std::string place = engine::files::fullPath(path);
    if (!place.empty()) found.emplace(path, place);
    return place;
}

}

void reset() {
    updatedFilesMap.clear();
    mark.clear();
    version.clear();
    inpackVersion = "0.0.0.0";
}

std::string getFinalRes(std::string_view path) {
    const auto updated = overrideOf(path);
    return updated ? *updated : foundInPack(path);
}

bool isFileExist(std::string_view path) {
    return engine::files::exists(overrideOf(path).value_or(std::string(path)));
}

std::optional<std::string> getFileString(std::string_view path) {
    return engine::files::read(overrideOf(path).value_or(std::string(path)));
}

std::optional<std::string> getFileData(std::string_view path) {
    auto bytes = getFileString(path);
    return bytes ? std::move(bytes) : engine::files::read(path);
}

}
