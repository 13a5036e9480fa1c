#include "tools/pack/pack.h"
#include "tools/pack/steps.h"

#include <CLI/CLI.hpp>

/// In the checked build the sanitizer's bookkeeping would take half of the time that every build waits for the pack.
extern "C" const char* __asan_default_options() { // NOLINT(bugprone-reserved-identifier)
    return "malloc_context_size=0:quarantine_size_mb=8:detect_stack_use_after_return=0";
}

int main(int count, char** arguments) {
    pack::Pack::Folders folders;
    CLI::App options("Builds Torchway's pack from its sources.");
    options.add_option("--content", folders.content, "The sources")->required()->check(CLI::ExistingDirectory);
    options.add_option("--output", folders.output, "The pack's folder")->required();
    options.add_option("--code", folders.code, "The builder's code: what a changed step has made is made again");
    CLI11_PARSE(options, count, arguments);

    try {
        const int written = pack::Pack(folders).build(pack::steps());
        if (written > 0) fmt::print("-- The pack has {} new or changed files\n", written);
        return 0;
    } catch (const std::exception& error) {
        fmt::print(stderr, "{}\n", error.what());
        return 1;
    }
}
