#pragma once

#include "tools/pack/pack.h"

#include <map>
#include <string>

namespace pack {

/// The files below a folder, by their path from it, each with a text that changes when the file does.
/// Names that begin with a dot are left out.
using Survey = std::map<std::string, std::string, std::less<>>;

Survey survey(const std::string& folder);
/// Empty if there is no such file.
std::string stampOf(const std::string& path);

/// What earlier builds have put into the pack. An entry counts only while its file still has the stamp, so neither a
/// build that was cut short nor a hand in the pack's folder leaves anything stale.
struct Ledger {
    struct Entry {
        PackedFile file;
        std::string stamp;
        std::string recipeDigest;
    };

    /// Of the builder, the sources and the pack when the last build had gone through.
    std::string stateDigest;
    std::map<std::string, Entry, std::less<>> entries;

    /// Empty if the pack has none, or a broken one.
    static Ledger load(const std::string& packFolder);
    void save(const std::string& packFolder) const;
    /// Without reading the entries. Absent if the folder has no ledger.
    static std::optional<std::string> stateDigestIn(const std::string& packFolder);
};

}
