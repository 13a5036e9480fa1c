/*
 * Manages the update folder that lies over the files of the pack. `open` loads both lists and
 * picks the version in force; `missingOf` tells what a wanted list still needs; `updateFiles`
 * moves downloads from their ".upd" names into place; `finalCheck` verifies the result and directs
 * the game to it. `packaged_` and `local_` must be loaded before the others can compare anything.
 */
#include "app/update/installation.h"

#include "engine/files.h"
#include "engine/host.h"
#include "runtime/log.h"
#include "runtime/resources.h"
#include "runtime/script_loader.h"

#include <algorithm>

namespace files = engine::files;

namespace update {
namespace {

constexpr int kVersionReads = 11;

std::string textOf(const std::string& path) {
    return files::read(path).value_or("");
}

std::optional<std::string> readVersion(const std::string& path) {
    for (int attempt = 0; attempt < kVersionReads; ++attempt) {
        // Only an empty or failed read is tried again, at once; text without a value ends the loop
        // as absent.
        if (const std::string text = textOf(path); !text.empty()) return parseVersionFile(text);
    }
    return std::nullopt;
}

/// A file that cannot be deleted is left empty, which counts as absent.
void removeFile(const std::string& path) {
    if (!files::remove(path) && !files::write(path, "")) Log::warn("cannot remove {}", path);
}

bool copyFile(const std::string& from, const std::string& to) {
    const auto bytes = files::read(from);
    return bytes && files::write(to, *bytes);
}

}

// An empty name gives the folder itself, as `open` uses it.
std::string Installation::pathOf(std::string_view storedName) const {
    return fmt::format("{}upd/{}", files::writableFolder(), storedName);
}

std::string Installation::pendingPathOf(std::string_view storedName) const {
    return pathOf(storedName) + ".upd";
}

std::optional<OVER_CODE> Installation::open() {
    if (!files::folderExists(pathOf("")) && !files::makeFolder(pathOf(""))) return OVER_CODE::ERR_WRITABLE;
    // On Windows neither list is read, so both stay as they were.
    if (engine::platform() == engine::Platform::Windows) return std::nullopt;

    mark = parseMarkFile(textOf("res/mark"));
    inpackVersion = readVersion("res/version").value_or("0.0.0.0");
    const auto packaged = parsefileList(textOf("res/filever"));
    if (!packaged) return OVER_CODE::ERR_INPACK;
    packaged_ = *packaged;
    local_ = parsefileList(textOf(pathOf("filever"))).value_or(FileList());

    const auto current = readVersion(pathOf("version"));
    // An equal version is not newer: with 1.2.0 in both places the pack wins and the update is
    // dropped.
    const bool isNewer = current && !versionGreaterEqual(inpackVersion, *current);
    version = isNewer ? *current : inpackVersion;
    if (!isNewer) dropUpdate();
    return std::nullopt;
}

/// The files stay, for a later update to use again.
void Installation::dropUpdate() {
    // Without its version file the next `open` finds no update, whatever files remain in the
    // folder.
    removeFile(pathOf("version"));
    removeFile(pathOf("filever"));
    local_.clear();
}

FileList Installation::overrides() const {
    // A file whose digest matches the pack's is left out, so the game keeps using the packed one.
    return changedSince(local_, packaged_);
}

void Installation::applyOverrides() const {
    for (const FileEntry& entry : overrides()) {
        const std::string path = pathOf(entry.storedName);
        if (entry.isCodePackage()) {
            if (!checkFile(path, entry)) continue;
            ScriptLoader::loadPackage(textOf(path));
        }
        // The key is the name the game asks for, the value the stored path, which differs for
        // 64-bit code.
        Resources::updatedFilesMap[entry.name] = path;
    }
}

bool Installation::overridesUpdatePackage() const {
    return std::ranges::any_of(overrides(), [this](const FileEntry& entry) {
        return entry.name == kUpdatePackage && checkFile(pathOf(entry.storedName), entry);
    });
}

bool Installation::finalCheck() {
    // Earlier mappings and packages go first, so that after a failure nothing of the update is in
    // use.
    Resources::updatedFilesMap.clear();
    ScriptLoader::forgetPackages();
    const auto isSound = [this](const FileEntry& entry) {
        if (checkFile(pathOf(entry.storedName), entry)) return true;
        // An installation that was cut off after its lists were in place is finished with the files that wait.
        const std::string waiting = pendingPathOf(entry.storedName);
        return checkFile(waiting, entry) && files::move(waiting, pathOf(entry.storedName));
    };
    // One file that fails drops the whole update, so that old and new files are never mixed.
    if (!std::ranges::all_of(overrides(), isSound)) {
        dropUpdate();
        return false;
    }
    applyOverrides();
    return true;
}

FileList Installation::missingOf(const FileList& wanted) const {
    // A file is fetched only if neither the update folder nor the pack has it with the wanted
    // digest.
    return changedSince(changedSince(wanted, local_), packaged_);
}

OVER_CODE Installation::updateFiles(const FileList& downloaded) {
    // The list goes in before the version, because `open` takes the update as valid by its version
    // alone. Both are copied, and the waiting ones removed only once both are written, so a
    // failure here leaves them to be used again.
    if (!copyFile(pendingPathOf("filever"), pathOf("filever"))) return OVER_CODE::ERR_LIST_WRITE;
    local_ = parsefileList(textOf(pathOf("filever"))).value_or(FileList());
    if (!copyFile(pendingPathOf("version"), pathOf("version"))) return OVER_CODE::ERR_VERSION_WRITE;
    removeFile(pendingPathOf("filever"));
    removeFile(pendingPathOf("version"));
    // The files move last: if this is cut short, the lists already in place let `finalCheck` pick
    // up those still waiting.
    for (const FileEntry& entry : downloaded) {
        // The final check finds a file that did not get there.
        if (!files::move(pendingPathOf(entry.storedName), pathOf(entry.storedName))) {
            Log::warn("cannot install {}", entry.name);
        }
    }
    return OVER_CODE::FINISH;
}

}
