/*
 * Finds and reads the schema files, and has helpers that the generator shares. `load` parses them
 * all before it resolves, because a reference may point to a file that is read later.
 */
#include "tools/records/model.h"

#include <fstream>
#include <set>
#include <sstream>

namespace records {

std::vector<std::string> Member::fieldNames() const {
    if (!numbers) return {name};
    std::vector<std::string> names;
    for (int number = numbers->first; number <= numbers->last; ++number) names.push_back(name + std::to_string(number));
    return names;
}

std::vector<std::string> typesUsedBy(const Shape& shape) {
    std::vector<std::string> types;
    if (!shape.base.empty()) types.push_back(shape.base);
    for (const Member& member : shape.members) {
        // Parts are left out: a batch's reply holds them in one common member, so its declaration
        // does not name their types.
        if (member.isRecord() && !member.isPart) types.push_back(member.type);
    }
    return types;
}

std::string readFile(const std::filesystem::path& path) {
    std::ostringstream text;
    text << std::ifstream(path, std::ios::binary).rdbuf();
    return text.str();
}

Model load(const std::filesystem::path& folder) {
    // Sorted, since a directory is listed in no fixed order, and the order of reading decides
    // which tags the unnumbered messages get.
    std::set<std::filesystem::path> files;
    for (const auto& feature : std::filesystem::directory_iterator(folder)) {
        if (!feature.is_directory()) continue;
        for (const auto& file : std::filesystem::directory_iterator(feature)) {
            if (file.path().extension() == ".schema") files.insert(file.path());
        }
    }
    Model model;
    for (const auto& file : files) parse(model, file.parent_path().filename(), readFile(file), file);
    resolve(model);
    return model;
}

}
