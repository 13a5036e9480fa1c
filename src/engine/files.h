#pragma once

#include "base/callback.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// Whole files. A relative path that is read is looked for in the search paths; one that is changed lies in the
/// writable folder. Folders are returned with a slash at the end.
namespace engine::files {

/// The folders that hold the pack, first come first served: usually its root and its "res/".
void setSearchPaths(const std::vector<std::string>& folders);
void addSearchPath(std::string_view folder, bool first = false);
const std::vector<std::string>& searchPaths();

/// Sets the player's folder, making it if need be; an `Error` if it cannot be made.
void setWritableFolder(std::string_view folder);
/// An `Error` until it has been set, so that nothing is ever written to a place nobody chose.
const std::string& writableFolder();

/// The absolute path of the first file that the search paths hold under `path`, or "". An absolute path is returned as
/// it is, whether or not the file exists.
std::string fullPath(std::string_view path);

/// Counts the writes, moves and removals, and the changes of the search paths and of the writable folder: a file found
/// stays where it was found while the count stays the same.
std::uint64_t changeCount();

bool exists(std::string_view path);
bool folderExists(std::string_view path);
std::optional<std::uint64_t> size(std::string_view path);

/// Absent when the file is missing or cannot be read.
std::optional<std::string> read(std::string_view path);
/// The same, for a file that must be there: an `Error` names it.
std::string readOrFail(std::string_view path);
/// The digest of the file's bytes in lower-case hexadecimal.
std::optional<std::string> md5(std::string_view path);

/// Writes beside the file and renames into it, so a crash leaves the old or the new, never half. Makes the folders.
[[nodiscard]] bool write(std::string_view path, std::string_view bytes);
[[nodiscard]] bool append(std::string_view path, std::string_view bytes);
/// Replaces `to`, making its folders.
[[nodiscard]] bool move(std::string_view from, std::string_view to);
bool makeFolder(std::string_view path);
/// Removes a file, or a folder with all in it. True when it is gone, or never was there.
bool remove(std::string_view path);

enum class Listing {
    Files,     ///< the names of the folder's files
    Folders,   ///< the names of its folders
    FilesBelow ///< the paths, from the folder, of the files at any depth
};
/// Sorted. A relative folder is listed from all search paths together.
std::vector<std::string> list(std::string_view folder, Listing what = Listing::Files);

/// Whether `name`, which came from outside, stays inside any folder that it is appended to.
bool staysInside(std::string_view name);

/// Called before each write, move and removal with its path: a test can keep the folder there as a crash would leave
/// it. An absent one stops it.
void observeChanges(Callback<void(std::string_view path)> observer);

}
