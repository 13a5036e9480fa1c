/*
 * Builds the pack folder step by step and makes again only what has changed. Steps claim paths,
 * then write bytes at once or leave jobs that later run on several threads; both end in store(),
 * which writes the file and enters it in the ledger. A file whose ledger entry has the same recipe
 * digest and whose stamp is unchanged is kept. Once all steps and jobs are done, build() checks
 * the requirements, deletes files that nobody claimed and records a digest of the whole state, by
 * which the next build can tell that there is nothing to do.
 */
#include "tools/pack/pack.h"

#include "base/md5.h"
#include "engine/files.h"
#include "tools/pack/ledger.h"
#include "tools/pack/pictures/studio.h"
#include "tools/pack/sheets/sheets.h"
#include "tools/pack/texts/texts.h"

#include <atomic>
#include <filesystem>
#include <mutex>
#include <thread>

namespace pack {
namespace {

constexpr std::size_t kMaxFaultsShown = 30;

struct Requirement {
    std::vector<std::string> anyOf;
    Place place;
};

std::string absolute(const std::string& folder) {
    // An empty folder stays empty, because codeDigest() takes that to mean there is no code to
    // read.
    return folder.empty() ? folder : std::filesystem::weakly_canonical(std::filesystem::absolute(folder)).native();
}

void failIfAny(std::vector<std::string> faults) {
    if (faults.empty()) return;
    // Sorting brings equal faults together, which unique() needs, and makes the report independent
    // of the order in which threads finished.
    std::ranges::sort(faults);
    faults.erase(std::unique(faults.begin(), faults.end()), faults.end());
    faults.resize(std::min(faults.size(), kMaxFaultsShown));
    fail("{}", fmt::join(faults, "\n"));
}

/// Calls `work` for 0 to count - 1, on all cores.
void inParallel(std::size_t count, const std::function<void(std::size_t)>& work) {
    std::atomic<std::size_t> next = 0;
    // hardware_concurrency() may be 0 when the number is unknown, hence at least 1. The threads
    // are joined when this vector is destroyed, before `next` is, so the function returns only
    // after all the work is done.
    std::vector<std::jthread> workers(std::min<std::size_t>(count, std::max(1U, std::thread::hardware_concurrency())));
    for (std::jthread& worker : workers) {
        worker = std::jthread([&] {
            // The atomic step gives each index to one worker. An exception leaving `work` would
            // end the program, so callers have to catch inside it.
            for (std::size_t index = next++; index < count; index = next++) work(index);
        });
    }
}

}

struct Pack::State {
    Folders folders;
    Survey sourceFiles;
    Survey packFiles; ///< as this build found them
    std::map<std::string, std::string, std::less<>> codeDigests;
    // Set by build() before each step; make() mixes the digest of this folder's code into the
    // recipes.
    std::string_view stepFolder;

    std::map<std::string, Place, std::less<>> names; ///< of the files and all else that can be required
    std::vector<Requirement> requirements;
    std::vector<Job> waiting;

    // Guards the ledger's entries and `written` while jobs store their files from several threads.
    std::mutex ledgerLock;
    Ledger ledger;
    int written = 0;

    Texts texts;
    Sheets sheets;
    std::optional<Studio> studio;

    std::string digestOfState() const {
        // The running program counts as well, so a rebuilt tool does not take the old pack for
        // current.
        std::string state = stampOf("/proc/self/exe");
        for (const Survey* files : {&sourceFiles, &packFiles}) {
            for (const auto& [name, stamp] : *files) state.append(name).append(stamp);
        }
        return Md5::hex(state);
    }

    void loadLedger(Ledger loaded) {
        // Only the entries are taken over. The old state digest is dropped, so a ledger saved
        // halfway through does not pass for a finished build.
        ledger = {.entries = std::move(loaded.entries)};
        // An entry whose file is gone or has another stamp is forgotten; holds() then fails for it
        // and the file is made again.
        std::erase_if(ledger.entries, [&](const auto& item) {
            const auto found = packFiles.find(item.first);
            return found == packFiles.end() || found->second != item.second.stamp;
        });
    }

    bool holds(const std::string& path, const std::string& recipeDigest) const {
        const auto found = ledger.entries.find(path);
        return found != ledger.entries.end() && found->second.recipeDigest == recipeDigest;
    }

    void store(const Product& product, const std::string& recipeDigest) {
        const std::string diskPath = folders.output + '/' + product.path;
        if (!engine::files::write(diskPath, product.bytes)) fail("cannot write {}", diskPath);
        const PackedFile file{product.path, Md5::hex(product.bytes), product.bytes.size(), product.note};
        const std::scoped_lock lock(ledgerLock);
        // The stamp is taken after the write, because the next build compares it with the file it
        // finds on disk.
        ledger.entries[product.path] = {file, stampOf(diskPath), recipeDigest};
        ++written;
    }

    void run(const Job& job) {
        const std::vector<Product> products = job.run();
        // Compared in order and before anything is stored: a job that named a, b and returns b, a
        // fails. Only the named paths were claimed.
        if (!std::ranges::equal(products, job.paths, {}, &Product::path)) fail("a job made other files than it named");
        for (const Product& product : products) store(product, job.recipe);
    }

    void runWaitingJobs() {
        // Emptying the list first means that jobs run for files() do not run again at the end of
        // build().
        const std::vector<Job> jobs = std::exchange(waiting, {});
        std::vector<std::string> faults(jobs.size());
        // A failing job does not stop the others, so one build can report many faults. Each job
        // writes only its own element of `faults`, which needs no lock.
        inParallel(jobs.size(), [&](std::size_t index) {
            try {
                run(jobs[index]);
            } catch (const std::exception& error) {
                const std::string message = error.what();
                // A message that already begins with a place in the content is left as it is;
                // others get the place of the job.
                const bool hasPlace = message.starts_with(kContentFolder);
                faults[index] = hasPlace ? message : fmt::format("{}: {}", jobs[index].place.text(), message);
            }
        });
        std::erase(faults, "");
        failIfAny(std::move(faults));
    }

    void checkRequirements() const {
        std::vector<std::string> faults;
        for (const auto& [anyOf, place] : requirements) {
            // One of the names is enough. They may be files or anything else given to provide().
            if (std::ranges::any_of(anyOf, [&](const std::string& name) { return names.contains(name); })) continue;
            faults.push_back(fmt::format("{}: the pack has no {}", place.text(), fmt::join(anyOf, " or ")));
        }
        failIfAny(std::move(faults));
    }

    void removeLeftovers() {
        // Goes through the files found at the start of the build; those made since have been
        // claimed anyway.
        for (const auto& [path, stamp] : packFiles) {
            if (names.contains(path)) continue;
            if (!engine::files::remove(folders.output + '/' + path)) fail("cannot remove {} from the pack", path);
            ledger.entries.erase(path);
        }
    }
};

Pack::Pack(Folders folders) : state_(std::make_unique<State>()) {
    state_->folders = {absolute(folders.content), absolute(folders.output), absolute(folders.code)};
    // The content is listed once, so every step and the state digest see the same set of files.
    state_->sourceFiles = survey(state_->folders.content);
}

// Defined here because the unique_ptr can only delete State where the type is complete.
Pack::~Pack() = default;

const std::string& Pack::contentFolder() const {
    return state_->folders.content;
}

std::vector<SourceFile> Pack::sources(std::string_view pattern) const {
    std::vector<SourceFile> found;
    for (const auto& [name, stamp] : state_->sourceFiles) {
        if (matches(pattern, name)) found.push_back(*source(name));
    }
    return found;
}

std::optional<SourceFile> Pack::source(std::string_view name) const {
    if (!state_->sourceFiles.contains(name)) return std::nullopt;
    return SourceFile{std::string(name), fmt::format("{}/{}", state_->folders.content, name)};
}

void Pack::write(const std::string& path, std::string bytes, const Place& place) {
    // The claim is needed even if the file is current, or removeLeftovers() would delete it.
    claim(path, place);
    // The bytes serve as their own recipe. Their digest has to be taken before they are moved
    // away.
    const std::string digest = Md5::hex(bytes);
    if (!state_->holds(path, digest)) state_->store({path, std::move(bytes)}, digest);
}

void Pack::make(Job job) {
    for (const std::string& path : job.paths) claim(path, job.place);
    // A change in the step's code thus makes its files anew. Beyond that, the job's recipe must
    // cover all that its products depend on, since nothing else is compared.
    job.recipe = Md5::hex(codeDigest(state_->stepFolder) + job.recipe);
    const auto isCurrent = [&](const std::string& path) { return state_->holds(path, job.recipe); };
    // One outdated path is enough to run the whole job. A job without paths counts as current and
    // never runs.
    if (!std::ranges::all_of(job.paths, isCurrent)) state_->waiting.push_back(std::move(job));
}

void Pack::claim(const std::string& path, const Place& place) {
    const bool plain = path.find_first_of(",|\n") == std::string::npos && path.find("/.") == std::string::npos &&
                       path.find("//") == std::string::npos;
    if (!plain || !engine::files::staysInside(path)) failAt(place, "\"{}\" cannot be a path in the pack", path);
    provide(path, place);
}

void Pack::provide(const std::string& name, const Place& place) {
    // emplace() leaves an earlier entry alone, so the message can name both places.
    const auto [earlier, isNew] = state_->names.emplace(name, place);
    if (!isNew) failAt(place, "{} is already made by {}", name, earlier->second.text());
}

void Pack::require(std::vector<std::string> anyOf, const Place& place) {
    // Only noted here and checked after the last step, so a step may require what a later one
    // provides.
    state_->requirements.push_back({std::move(anyOf), place});
}

const std::string& Pack::codeDigest(std::string_view folder) {
    // Read once per folder, as make() asks for it with every job. Map entries do not move, so the
    // returned reference stays valid when others are added.
    const auto [entry, isNew] = state_->codeDigests.try_emplace(std::string(folder));
    if (isNew && !state_->folders.code.empty()) {
        const std::string root = fmt::format("{}/{}", state_->folders.code, folder);
        std::string code;
        for (const auto& [name, stamp] : survey(root)) code += engine::files::readOrFail(root + '/' + name);
        entry->second = Md5::hex(code);
    }
    return entry->second;
}

Texts& Pack::texts() {
    return state_->texts;
}

Sheets& Pack::sheets() {
    return state_->sheets;
}

Studio& Pack::studio() {
    if (!state_->studio) state_->studio.emplace(*this);
    return *state_->studio;
}

std::vector<PackedFile> Pack::files() {
    // Jobs still waiting have no up-to-date entry in the ledger, so they must run first.
    state_->runWaitingJobs();
    std::vector<PackedFile> result;
    for (const auto& [path, entry] : state_->ledger.entries) {
        // The ledger may also hold files of the last build that no step has claimed so far. A step
        // that lists the files must therefore come after those that make them.
        if (state_->names.contains(path)) result.push_back(entry.file);
    }
    return result;
}

int Pack::build(std::span<const Step> steps) {
    State& state = *state_;
    const std::string& output = state.folders.output;
    state.packFiles = survey(output);
    if (Ledger::stateDigestIn(output) == state.digestOfState()) return 0;
    // What is not asked for will be deleted, so the folder had better be ours.
    if (!state.packFiles.empty() && !Ledger::stateDigestIn(output)) fail("{} holds files, but no pack", output);

    state.loadLedger(Ledger::load(output));
    // Saved before the first file is written, so that an interrupted build does not leave files in
    // a folder without a ledger.
    state.ledger.save(output);
    try {
        for (const Step& step : steps) {
            state.stepFolder = step.folder;
            step.run(*this);
        }
        state.runWaitingJobs();
        state.checkRequirements();
    } catch (const std::exception&) {
        state.ledger.save(output); // what has been made need not be made again
        throw;
    }
    // Comes after everything that can find a fault in the content, so a build that fails there
    // deletes nothing.
    state.removeLeftovers();
    // The digest must describe the folder as the next build will find it, so the files are listed
    // again after the last change.
    state.packFiles = survey(output);
    state.ledger.stateDigest = state.digestOfState();
    state.ledger.save(output);
    return state.written;
}

}
