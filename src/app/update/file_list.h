#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// The files in which the pack, the update folder and the resource server say what they hold.
namespace update {

struct FileEntry {
    bool isCodePackage() const { return name.ends_with(".bin"); }

    /// As it is listed, and as the game asks for it.
    std::string name;
    /// Its path on the server and in the update folder, which differs for the 64-bit variant of a code package.
    std::string storedName;
    /// Absent when the row is too short to have one.
    std::optional<std::string> digest;
    /// In bytes; 0 when the row has none.
    double size = 0;
    /// Whether the row gives a size, which then bounds its body.
    bool isSized = false;
};

using FileList = std::vector<FileEntry>;

/// Absent when it is no list, names a file that may not be written (outside the update folder, or one of its own), or
/// gives a size that is no whole number of bytes.
std::optional<FileList> parsefileList(std::string_view text);
/// The value on the first line of "key=value" text; absent when there is none.
std::optional<std::string> parseVersionFile(std::string_view text);
std::string parseMarkFile(std::string_view text);

/// The entries that `known` lacks, or has with another digest.
FileList changedSince(const FileList& entries, const FileList& known);
/// Whether the file can be read and has the entry's digest. Only a code package must have one.
bool checkFile(const std::string& path, const FileEntry& entry);

/// Part by part, as numbers. What is missing or no number counts as 0.
bool versionGreaterEqual(std::string_view a, std::string_view b);
/// "3.051MB": cut after the first two digits of the fraction that follow its zeros.
std::string sizeText(double bytes);

}
