// The resource server, under "/resources/". It serves the pack, and over it whatever lies in the folder "resources/" of
// the stand-in's own: a file "version", and files under the names that the game knows them by.

#include "base/md5.h"
#include "engine/files.h"
#include "runtime/string_util.h"
#include "standin/frame/server.h"

namespace files = engine::files;

namespace standin {
namespace {

constexpr std::string_view kPrefix = "/resources/";
constexpr int kNotFound = 404;

std::string fileList(const std::string& folder) {
    std::map<std::string, std::string> newer;
    for (const std::string& name : files::list(folder, files::Listing::FilesBelow)) {
        if (name.find('/') == std::string::npos) continue;
        const std::string bytes = files::readOrFail(folder + name);
        newer[name] = fmt::format("{0},{1},{2},{1},{2}\n", name, Md5::hex(bytes), bytes.size());
    }
    std::string list;
    for (const std::string& line : StringUtil::split(files::readOrFail("res/filever"), "\n")) {
        if (!newer.contains(line.substr(0, line.find(',')))) list += line + "\n";
    }
    for (const auto& [name, line] : newer) list += line;
    return list;
}

std::optional<std::string> contentOf(const std::string& folder, std::string name) {
    if (!files::staysInside(name)) return std::nullopt;
    // A code package holds scripts, which are the same for every processor.
    if (name.starts_with("src64/")) name.replace(0, name.find('/'), "src");
    if (files::folderExists(folder)) {
        if (name == "filever") return fileList(folder);
        if (auto bytes = files::read(folder + name)) return bytes;
    }
    return files::read(name.starts_with("res/") ? name : "res/" + name);
}

}

void addResources(Server& server) {
    server.web().onPath(std::string(kPrefix), [&server](const WebRequest& request) {
        const std::string& own = server.options().folder;
        const auto bytes =
            contentOf(own.empty() ? "resources/" : own + "/resources/", request.path.substr(kPrefix.size()));
        return bytes ? WebAnswer{.body = *bytes} : WebAnswer{.status = kNotFound};
    });
}

}
