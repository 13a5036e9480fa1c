// The packaged files: sheets, story scripts, map files and the update's lists.
#include "app/update/file_list.h"
#include "base/zlib.h"
#include "fuzz.h"
#include "rules/map_file.h"
#include "runtime/row.h"
#include "runtime/sheet.h"
#include "world/story/drama_script.h"

namespace {

/// Well above any packaged file, well below the fuzzer's memory limit.
constexpr std::size_t kMostInflated = std::size_t{16} << 20;

}

namespace fuzz {

// The result points into either `buffer` or the caller's bytes, so both must outlive it.
std::string_view inflated(std::string_view bytes, std::string& buffer) {
    try {
        buffer = Zlib::decompress(bytes, Zlib::Framing::Wrapped, kMostInflated);
        return buffer;
    } catch (const Error&) {
        // Bytes that fail to inflate go on as plain text, so an input need not be a valid stream
        // to reach the parser behind.
        return bytes;
    }
}

void sheets(std::string_view bytes) {
    std::string buffer;
    const auto sheet = std::make_shared<Sheet>("fuzz", std::string(inflated(bytes, buffer)), Sheet::Reading{});
    for (std::uint32_t index = 0; index < sheet->size(); ++index) {
        const Row row(sheet, index);
        row.key();
        row.hash();
        for (const std::string& column : row.columns()) {
            // A column is read both ways whatever it holds. An `Error` from one cell ends the
            // whole input, since nothing here catches it.
            row.number(column);
            row.text(column);
        }
    }
}

void storyScripts(std::string_view bytes) {
    DramaScript::decode(bytes, "fuzz");
}

void mapFiles(std::string_view bytes) {
    std::string buffer;
    MapFile::decode(inflated(bytes, buffer), "fuzz");
}

void updateLists(std::string_view bytes) {
    // The list is compared with itself, so one input supplies both sides; a list that yields no
    // value skips the comparison.
    if (const auto entries = update::parsefileList(bytes)) update::changedSince(*entries, *entries);
    update::parseVersionFile(bytes);
    update::parseMarkFile(bytes);
    update::versionGreaterEqual(bytes, "1.0.0.1");
}

}
