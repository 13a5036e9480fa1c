#pragma once

#include "tools/pack/source.h"
#include "tools/pack/steps.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pack {

class Sheets;
class Studio;
class Texts;

/// A file of the pack. Paths start at the pack's root: "res/data/item.csv".
struct Product {
    std::string path;
    std::string bytes;
    /// One line that is remembered with the file, for a later step that would otherwise have to open it.
    std::string note;
};

/// Costly work, done only when its recipe has changed since the last build.
struct Job {
    Place place;
    /// The files that `run` returns, in the same order.
    std::vector<std::string> paths;
    /// Everything that the result depends on. The code of the step need not be in it.
    std::string recipe;
    /// Runs after the step has returned, on any thread, so it must own what it reads.
    std::function<std::vector<Product>()> run;
};

/// A file that is in the pack, whether this build made it or an earlier one.
struct PackedFile {
    std::string path;
    std::string md5;
    std::size_t size = 0;
    std::string note;
};

/// The pack being built, as the steps see it. Every step runs whenever anything under content/ has changed: it reads
/// and checks all its sources, `write`s what is cheap and leaves the rest to `make`. A file that no step asks for any
/// more is deleted.
class Pack {
public:
    struct Folders {
        std::string content;
        std::string output;
        /// The builder's own sources. If given, a step's jobs are done again when its code has changed.
        std::string code;
    };

    explicit Pack(Folders folders);
    ~Pack();

    const std::string& contentFolder() const;
    /// The files whose name below content/ matches ("*/sheets/*.sheet", "maps/**.map"), in the order of their names.
    std::vector<SourceFile> sources(std::string_view pattern) const;
    std::optional<SourceFile> source(std::string_view name) const;

    /// Two sources for one path stop the build.
    void write(const std::string& path, std::string bytes, const Place& place = {});
    void make(Job job);

    /// Declares a name that is no file but can be required, such as "res/ui/hud_sprites.plist#heart".
    void provide(const std::string& name, const Place& place);
    /// Stops the build if, when all steps have run, the pack has none of these files or provided names.
    void require(std::vector<std::string> anyOf, const Place& place);

    /// A digest of the builder's code in that folder, for the recipe of a job that runs another step's code.
    const std::string& codeDigest(std::string_view folder);

    Texts& texts();
    Sheets& sheets();
    Studio& studio();

    /// Does the jobs that are waiting and lists all files so far, by path.
    std::vector<PackedFile> files();

    /// Runs the steps and returns how many files were written. Throws `Error` at a fault in the sources.
    int build(std::span<const Step> steps);

private:
    void claim(const std::string& path, const Place& place);

    struct State;
    std::unique_ptr<State> state_;
};

}
