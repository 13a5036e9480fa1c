/*
 * Command-line entry that generates the C++ of a content folder into an output folder; it returns
 * 2 for a wrong number of arguments and 1 when it reports an exception.
 */
#include "base/error.h"
#include "tools/records/generate.h"

#include <fstream>

namespace {

/// A file that keeps its date rebuilds nothing.
void writeIfChanged(const std::filesystem::path& path, const std::string& text) {
    if (records::readFile(path) == text) return;
    std::filesystem::create_directories(path.parent_path());
    // The text goes to a draft that then replaces the target, so a failed write leaves the earlier
    // file as it was.
    const std::string draft = path.string() + ".new";
    if (!(std::ofstream(draft, std::ios::binary) << text << std::flush)) fail("cannot write {}", draft);
    std::filesystem::rename(draft, path);
}

}

int main(int argc, char** argv) {
    if (argc != 3) {
        fmt::print(stderr, "Usage: {} CONTENT_FOLDER OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    try {
        const std::filesystem::path output = argv[2];
        for (const auto& [path, text] : records::generate(records::load(argv[1]))) writeIfChanged(output / path, text);
        return 0;
    } catch (const std::exception& error) {
        fmt::print(stderr, "error: {}\n", error.what());
        return 1;
    }
}
