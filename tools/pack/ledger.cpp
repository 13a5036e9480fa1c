/*
 * Surveys folders and keeps the record of what earlier builds have packed. The ledger is a text
 * file: the first line is the state digest, and each further line holds one entry with its fields
 * separated by bars. save() and load() must agree on the order and number of these fields.
 */
#include "tools/pack/ledger.h"

#include "engine/files.h"

#include <fts.h>
#include <sys/stat.h>

namespace pack {
namespace {

constexpr const char* kLedgerFile = "/.ledger";
constexpr std::size_t kLedgerFields = 6;

// With the time in nanoseconds, an edit that keeps the file's length still changes the stamp.
std::string stampOf(const struct stat& status) {
    return fmt::format("{} {}.{}", status.st_size, status.st_mtim.tv_sec, status.st_mtim.tv_nsec);
}

}

// Every build pays for this walk, and std::filesystem takes several times as long under the sanitizers.
Survey survey(const std::string& folder) {
    Survey files;
    std::string root = folder;
    char* roots[] = {root.data(), nullptr};
    const std::unique_ptr<FTS, int (*)(FTS*)> walk(fts_open(roots, FTS_LOGICAL, nullptr), fts_close);
    if (!walk) fail("cannot read the folder {}", folder);
    while (FTSENT* entry = fts_read(walk.get())) {
        if (entry->fts_level == FTS_ROOTLEVEL) continue;
        if (entry->fts_name[0] == '.') {
            // Also keeps the walk from going down into a folder whose name begins with a dot.
            fts_set(walk.get(), entry, FTS_SKIP);
        } else if (entry->fts_info == FTS_F) {
            // Cuts off the root and the slash after it: `content/a/b.png` becomes `a/b.png`.
            files.emplace(entry->fts_path + root.size() + 1, stampOf(*entry->fts_statp));
        }
    }
    return files;
}

std::string stampOf(const std::string& path) {
    struct stat status{};
    return stat(path.c_str(), &status) == 0 ? stampOf(status) : "";
}

Ledger Ledger::load(const std::string& packFolder) {
    const auto lines = split(engine::files::read(packFolder + kLedgerFile).value_or(""), "\n");
    if (lines.empty()) return {};
    Ledger ledger{.stateDigest = lines.front()};
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const auto fields = split(lines[i], "|");
        const auto size = fields.size() == kLedgerFields ? toNumber(fields[2]) : std::nullopt;
        // A broken line costs only its own entry. The sign is checked before the cast, which would
        // turn -1 into a huge size.
        if (!size || *size < 0) continue;
        const PackedFile file{fields[0], fields[1], static_cast<std::size_t>(*size), fields[3]};
        // save() writes in the order of the map, so the end is the right hint.
        ledger.entries.emplace_hint(ledger.entries.end(), file.path, Entry{file, fields[4], fields[5]});
    }
    return ledger;
}

void Ledger::save(const std::string& packFolder) const {
    std::string text = stateDigest;
    for (const auto& [path, entry] : entries) {
        const PackedFile& file = entry.file;
        text +=
            fmt::format("\n{}|{}|{}|{}|{}|{}", path, file.md5, file.size, file.note, entry.stamp, entry.recipeDigest);
    }
    if (!engine::files::write(packFolder + kLedgerFile, text)) fail("cannot write to {}", packFolder);
}

std::optional<std::string> Ledger::stateDigestIn(const std::string& packFolder) {
    const auto text = engine::files::read(packFolder + kLedgerFile);
    return text ? std::optional(text->substr(0, text->find('\n'))) : std::nullopt;
}

}
