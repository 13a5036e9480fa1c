/*
 * Finds, reads and changes whole files through the standard file system library and C streams.
 * Paths to be read go through `candidates`, and the first search folder with a regular file wins;
 * paths to be changed go through `target` into the writable folder, which must be set before a
 * relative one is used. The folders, the observer and the change count are shared by all functions
 * here. Failed disk operations are mostly reported by the return value, while an unset folder or
 * an empty target raises an error through `fail`.
 */
#include "engine/files.h"

#include "base/error.h"
#include "base/md5.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>

namespace engine::files {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> searched;
std::string writable;
Callback<void(std::string_view)> changeObserver;
std::uint64_t changes = 0;

// Runs before the operation, so the count rises even if that then fails; the cost is one needless
// lookup for whoever compares counts.
void changing(std::string_view path) {
    ++changes;
    changeObserver(path);
}

bool isAbsolute(std::string_view path) {
    return path.starts_with('/');
}

// Gives a folder one spelling: "/a/b/../c" becomes "/a/c/". `addSearchPath` relies on this to find
// an entry by comparing strings, and `candidates` appends names straight after the slash.
std::string asFolder(std::string_view path) {
    std::string folder = fs::absolute(path).lexically_normal();
    if (!folder.ends_with('/')) folder += '/';
    return folder;
}

// The system ends a path at a zero byte, so a name holding one would be tested as its shorter
// beginning.
bool isFile(const std::string& path) {
    std::error_code error;
    return path.find('\0') == std::string::npos && fs::is_regular_file(path, error);
}

/// The places where a path that is read may lie.
std::vector<std::string> candidates(std::string_view path) {
    if (isAbsolute(path)) return {std::string(path)};
    std::vector<std::string> places = searched;
    for (std::string& place : places) place += path;
    return places;
}

/// The place of a path that is changed.
fs::path target(std::string_view path) {
    // An empty path would mean the writable folder itself, and `remove` would then delete all the
    // player's data.
    if (path.empty()) fail("an empty path cannot be written or removed");
    return isAbsolute(path) ? fs::path(path) : fs::path(writableFolder()) / path;
}

struct CloseFile {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, CloseFile>;

/// With `isSynced`, the bytes are on the disk when it returns, and not only in the system's cache.
bool put(const fs::path& path, const char* mode, std::string_view bytes, bool isSynced) {
    if (!makeFolder(path.parent_path().native())) return false;
    File file(std::fopen(path.c_str(), mode));
    if (!file) return false;
    bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
    // `fflush` hands the stream's buffer to the system and `fsync` sends it on to the disk, so the
    // order matters.
    if (isSynced) written = written && std::fflush(file.get()) == 0 && fsync(fileno(file.get())) == 0;
    // Closing flushes what is left and can fail too, so its result counts. It stands before
    // `written` so that the file is closed even after a failed write, and `release` prevents a
    // second close.
    return std::fclose(file.release()) == 0 && written;
}

/// So that a rename into the folder survives a power cut.
void syncFolder(const fs::path& folder) {
    const int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (descriptor < 0) return;
    fsync(descriptor);
    close(descriptor);
}

void collect(const fs::path& folder, const std::string& prefix, Listing what, std::set<std::string>& names) {
    std::error_code error;
    // A folder that cannot be opened gives an empty loop, so search paths without it add nothing.
    // The set drops names that several folders share.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        const std::string name = prefix + entry.path().filename().native();
        if (!entry.is_directory(error)) {
            if (what != Listing::Folders) names.insert(name);
        } else if (what == Listing::Folders) {
            names.insert(name);
        } else if (what == Listing::FilesBelow && !entry.is_symlink(error)) {
            // Links to folders are not entered, so a link back to a parent cannot make this run
            // without end.
            collect(entry.path(), name + '/', what, names);
        }
    }
}

}

void setSearchPaths(const std::vector<std::string>& folders) {
    // Built aside, so that `folders` may be the very list that `searchPaths` returns.
    std::vector<std::string> paths;
    for (const std::string& folder : folders) paths.push_back(asFolder(folder));
    searched = std::move(paths);
    ++changes;
}

void addSearchPath(std::string_view folder, bool first) {
    const std::string path = asFolder(folder);
    // A folder that is already listed moves to its new place and does not appear twice.
    std::erase(searched, path);
    searched.insert(first ? searched.begin() : searched.end(), path);
    ++changes;
}

const std::vector<std::string>& searchPaths() {
    return searched;
}

void setWritableFolder(std::string_view folder) {
    const std::string path = asFolder(folder);
    // The path is absolute by now, so `makeFolder` does not ask for the writable folder, which may
    // still be unset. The old one stays if this fails.
    if (!makeFolder(path)) fail("cannot make the data folder {}", path);
    writable = path;
    ++changes;
}

const std::string& writableFolder() {
    if (writable.empty()) fail("the writable folder has not been set");
    return writable;
}

std::string fullPath(std::string_view path) {
    if (isAbsolute(path)) return std::string(path);
    for (std::string& place : candidates(path)) {
        if (isFile(place)) return std::move(place);
    }
    return {};
}

std::uint64_t changeCount() {
    return changes;
}

bool exists(std::string_view path) {
    // `fullPath` returns an absolute path unchecked and "" for a relative one not found; this
    // check settles both.
    return isFile(fullPath(path));
}

bool folderExists(std::string_view path) {
    std::error_code error;
    return std::ranges::any_of(candidates(path), [&](const auto& place) { return fs::is_directory(place, error); });
}

std::optional<std::uint64_t> size(std::string_view path) {
    const std::string place = fullPath(path);
    if (!isFile(place)) return std::nullopt;
    std::error_code error;
    const std::uint64_t bytes = fs::file_size(place, error);
    return error ? std::nullopt : std::optional(bytes);
}

std::optional<std::string> read(std::string_view path) {
    const std::string place = fullPath(path);
    // Absent for anything but a regular file, so a folder is never opened.
    const auto length = files::size(place);
    const File file(length ? std::fopen(place.c_str(), "rb") : nullptr);
    if (!file) return std::nullopt;

    std::string bytes(*length, '\0');
    // If the file shrank after it was measured, only the bytes really read are kept.
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file.get()));
    if (std::ferror(file.get())) return std::nullopt;
    return bytes;
}

std::string readOrFail(std::string_view path) {
    auto bytes = read(path);
    if (!bytes) fail("cannot read {}", path);
    return std::move(*bytes);
}

std::optional<std::string> md5(std::string_view path) {
    const auto bytes = read(path);
    return bytes ? std::optional(Md5::hex(*bytes)) : std::nullopt;
}

bool write(std::string_view path, std::string_view bytes) {
    changing(path);
    const fs::path place = target(path);
    // The new file lies in the same folder so that the rename stays within one file system, and
    // the process number keeps two processes apart: "save" in process 42 goes through
    // "save.42.new".
    const fs::path beside = fmt::format("{}.{}.new", place.native(), getpid());
    // Synced before the rename: otherwise a power cut can leave the new name on bytes that never reached the disk.
    if (put(beside, "wb", bytes, true) && move(beside.native(), place.native())) {
        syncFolder(place.parent_path());
        return true;
    }
    remove(beside.native());
    return false;
}

// Adds in place without syncing, so unlike `write` it can lose or cut the last bytes in a power
// cut.
bool append(std::string_view path, std::string_view bytes) {
    return put(target(path), "ab", bytes, false);
}

bool move(std::string_view from, std::string_view to) {
    changing(to);
    const fs::path place = target(to);
    if (!makeFolder(place.parent_path().native())) return false;
    std::error_code error;
    // A relative `from` also lies in the writable folder. A rename between file systems fails, and
    // nothing is copied instead.
    fs::rename(target(from), place, error);
    return !error;
}

bool makeFolder(std::string_view path) {
    std::error_code error;
    fs::create_directories(target(path), error);
    // `create_directories` returns false for a folder that already exists, so the answer comes
    // from looking at the result.
    return fs::is_directory(target(path), error);
}

bool remove(std::string_view path) {
    changing(path);
    std::error_code error;
    fs::remove_all(target(path), error);
    return !error;
}

std::vector<std::string> list(std::string_view folder, Listing what) {
    std::set<std::string> names;
    for (const std::string& place : candidates(folder)) collect(place, "", what, names);
    return {names.begin(), names.end()};
}

void observeChanges(Callback<void(std::string_view path)> observer) {
    changeObserver = std::move(observer);
}

bool staysInside(std::string_view name) {
    // The length is given because the zero byte would otherwise end the string early.
    constexpr std::string_view kForbidden("\\\0", 2);
    if (name.empty() || isAbsolute(name) || name.find_first_of(kForbidden) != std::string_view::npos) return false;
    // Whole steps are compared, so "a..b" passes and "a/../b" does not.
    return std::ranges::none_of(fs::path(name), [](const fs::path& step) { return step == ".." || step == "."; });
}

}
