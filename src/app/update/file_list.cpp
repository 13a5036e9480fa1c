/*
 * Reads the lists and version files of the updater, and compares them. A list is comma-separated
 * text with a header row; `parsefileList` turns it into entries or refuses it whole,
 * `changedSince` subtracts one list from another, and `checkFile` holds a file on disk against its
 * entry. The functions keep no state between calls.
 */
#include "app/update/file_list.h"

#include "engine/files.h"
#include "runtime/config.h"
#include "runtime/string_util.h"

#include <algorithm>
#include <filesystem>

namespace update {
namespace {

constexpr std::string_view kCodeFolder = "src/";
constexpr double kKilobyte = 1024;
constexpr double kMegabyte = kKilobyte * kKilobyte;
constexpr std::size_t kFractionDigits = 2;
// The largest such number, 999999999999999, lies below 2^53, up to which a double holds every
// whole number.
constexpr std::size_t kMostSizeDigits = 15;

using Values = std::vector<std::string>;

Values valuesOf(std::string_view line) {
    Values values = StringUtil::split(line, ",");
    // Takes off the carriage return of a line that ends in "\r\n", which would otherwise stay in
    // the last column.
    values.back() = StringUtil::trim(values.back());
    return values;
}

/// Decimal digits, few enough for a double to hold them exactly.
bool isByteCount(std::string_view text) {
    return !text.empty() && text.size() <= kMostSizeDigits &&
           std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
}

/// Absent when the row's size is no count of bytes.
std::optional<FileEntry> entryOf(const Values& header, const Values& values) {
    const auto valueOf = [&](std::string_view column) -> std::optional<std::string> {
        // An unknown column gives the header's size as index, which the next line refuses just
        // like a row that is too short.
        const auto index = static_cast<std::size_t>(std::ranges::find(header, column) - header.begin());
        return index < std::min(header.size(), values.size()) ? std::optional(values[index]) : std::nullopt;
    };
    const std::string name = valueOf("name").value_or("");
    // On a 64-bit client "src/a.bin" keeps its name, but is stored as "src64/a.bin" and takes its
    // size and digest from the 64-bit columns.
    const bool isWide = is64() && name.starts_with(kCodeFolder);
    const std::string size = valueOf(isWide ? "size_64" : "size").value_or("");
    if (!size.empty() && !isByteCount(size)) return std::nullopt;
    return FileEntry{.name = name,
                     .storedName = isWide ? "src64/" + name.substr(kCodeFolder.size()) : name,
                     .digest = valueOf(isWide ? "md5_64" : "md5"),
                     .size = Cell(size).number(),
                     .isSized = !size.empty()};
}

bool mayBeWritten(const std::string& name) {
    if (name.empty() || !engine::files::staysInside(name)) return false;
    // Normalised first, so that "x/../version" is recognised as the updater's own "version".
    const std::filesystem::path path = std::filesystem::path(name).lexically_normal();
    return path != "version" && path != "filever" && path.extension() != ".upd";
}

}

std::optional<FileList> parsefileList(std::string_view text) {
    Values header;
    FileList entries;
    for (const std::string_view line : StringUtil::splitViews(text, "\n")) {
        if (StringUtil::trimmedView(line).empty()) continue;
        if (header.empty()) {
            header = valuesOf(line);
            continue;
        }
        const auto entry = entryOf(header, valuesOf(line));
        // One bad row refuses the whole list, so no caller works with part of one.
        if (!entry || !mayBeWritten(entry->name)) return std::nullopt;
        entries.push_back(*entry);
    }
    // Also catches empty text; a header without rows is a valid, empty list.
    if (std::ranges::count(header, "name") == 0) return std::nullopt;
    return entries;
}

std::optional<std::string> parseVersionFile(std::string_view text) {
    // "version=1.2.3" gives "1.2.3"; anything after a second "=" is dropped.
    const auto parts = StringUtil::split(text.substr(0, text.find_first_of("\r\n")), "=");
    return parts.size() > 1 ? std::optional(parts[1]) : std::nullopt;
}

std::string parseMarkFile(std::string_view text) {
    return parseVersionFile(text).value_or("");
}

FileList changedSince(const FileList& entries, const FileList& known) {
    std::map<std::string_view, const FileEntry*> byName;
    for (const FileEntry& entry : known) byName[entry.name] = &entry;
    FileList changed;
    for (const FileEntry& entry : entries) {
        const auto found = byName.find(entry.name);
        // Two absent digests count as equal. If `known` names a file twice, its later row is the
        // one compared.
        if (found == byName.end() || found->second->digest != entry.digest) changed.push_back(entry);
    }
    return changed;
}

bool checkFile(const std::string& path, const FileEntry& entry) {
    const auto digest = engine::files::md5(path);
    // An unreadable file has no digest and fails. An entry without one accepts any readable file
    // but a code package.
    return digest && (entry.digest ? digest == entry.digest : !entry.isCodePackage());
}

bool versionGreaterEqual(std::string_view a, std::string_view b) {
    const auto left = StringUtil::split(a, ".");
    const auto right = StringUtil::split(b, ".");
    for (std::size_t i = 0; i < std::max(left.size(), right.size()); ++i) {
        const double ours = i < left.size() ? Cell(left[i]).number() : 0;
        const double theirs = i < right.size() ? Cell(right[i]).number() : 0;
        // The first differing part decides, by value: "1.10" is above "1.9", and "1.2" equals
        // "1.2.0".
        if (ours != theirs) return ours > theirs;
    }
    return true;
}

std::string sizeText(double bytes) {
    const bool isLarge = bytes >= kMegabyte;
    std::string number = fmt::format("{:.14g}", bytes / (isLarge ? kMegabyte : kKilobyte));
    if (const std::size_t point = number.find('.'); point != std::string::npos) {
        // 3200000 bytes are 3.0517578125 MB; the first digit that is not zero is the 5, so "3.051"
        // remains. The format drops trailing zeros, so there is such a digit after any point.
        number = number.substr(0, number.find_first_not_of('0', point + 1) + kFractionDigits);
    }
    return number + (isLarge ? "MB" : "KB");
}

}
