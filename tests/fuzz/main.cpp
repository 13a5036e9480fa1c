// One program for all fuzz targets: TORCHWAY_FUZZ_TARGET names the one to run.
#include "base/error.h"
#include "engine/files.h"
#include "fuzz.h"
#include "runtime/log.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

namespace {

// `run` borrows its bytes for the length of one call. `prepare` stays null for a target that needs
// no setup.
struct Target {
    std::string_view name;
    void (*run)(std::string_view bytes);
    /// What it needs before the first input, if anything.
    void (*prepare)() = nullptr;
};

constexpr Target kTargets[] = {
    {"packages", fuzz::packages, fuzz::readSchemas},
    {"sheets", fuzz::sheets},
    {"configuration_text", fuzz::configurationText},
    {"markup", fuzz::markup},
    {"effect_strings", fuzz::effectStrings},
    {"story_scripts", fuzz::storyScripts},
    {"map_files", fuzz::mapFiles},
    {"update_lists", fuzz::updateLists},
    {"team_copies", fuzz::teamCopies},
    {"chat_links", fuzz::chatLinks},
    {"looks", fuzz::looks},
    {"stall_looks", fuzz::stallLooks},
    {"home_layouts", fuzz::homeLayouts},
};

const Target* chosen = nullptr;

}

// libFuzzer calls this once, before any input. The order matters: the pack's folder must be on the
// search path before `prepare` reads from it.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* name = std::getenv("TORCHWAY_FUZZ_TARGET");
    for (const Target& target : kTargets) {
        // The null check comes first because comparing a string_view with a null pointer is
        // undefined when the variable is unset.
        if (name && target.name == name) chosen = &target;
    }
    if (!chosen) {
        std::fprintf(stderr, "Set TORCHWAY_FUZZ_TARGET to one of:");
        for (const Target& target : kTargets)
            std::fprintf(stderr, " %.*s", int(target.name.size()), target.name.data());
        std::fprintf(stderr, "\n");
        // Setup mistakes exit with 2, while a finding aborts, so the two can be told apart.
        std::exit(2);
    }
    Log::setOutput([](const std::string&) {}); // the warnings about bad input would drown the fuzzer's own lines
    if (const char* pack = std::getenv("TORCHWAY_FUZZ_PACK")) engine::files::setSearchPaths({pack});
    try {
        if (chosen->prepare) chosen->prepare();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s (is TORCHWAY_FUZZ_PACK the pack's folder?)\n", error.what());
        std::exit(2);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        // The data has no terminating zero, so its size must travel with it.
        chosen->run({reinterpret_cast<const char*>(data), size});
    } catch (const Error&) {
        // A clear refusal is what bad input should get.
    } catch (const std::exception& error) {
        std::fprintf(stderr, "an input escaped as %s: %s\n", typeid(error).name(), error.what());
        // Aborting makes libFuzzer report a crash and keep the input. A thrown object that is
        // neither `Error` nor a std::exception passes both handlers.
        std::abort();
    }
    // Refused inputs return 0 too, which leaves them eligible for the corpus; -1 would keep them
    // out.
    return 0;
}
