#include "runtime/resources.h"

#include "engine/files.h"

namespace Resources {
namespace {

std::optional<std::string> overrideOf(std::string_view path) {
    auto found = updatedFilesMap.find(path);
    if (found == updatedFilesMap.end()) found = updatedFilesMap.find("res/" + std::string(path));
    return found == updatedFilesMap.end() ? std::nullopt : std::optional(found->second);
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
    return updated ? *updated : engine::files::fullPath(path);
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
