/*
 * Answers a picture request by cutting the prefix off the path, testing the rest as a plain file
 * name and reading the file anew for each request, with 404 both for a refused name and for a file
 * that gives no bytes.
 */
#include "standin/pictures.h"

#include "engine/files.h"
#include "standin/frame/server.h"

#include <algorithm>

namespace standin {
namespace {

bool isPictureName(std::string_view name) {
    constexpr std::string_view kSuffix = ".png";
    // The size test also refuses a bare ".png", whose empty NAME would otherwise pass all_of.
    if (name.size() <= kSuffix.size() || !name.ends_with(kSuffix)) return false;
    name.remove_suffix(kSuffix.size());
    return std::ranges::all_of(name,
                               [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'; });
}

}

void servePictures(Server& server, std::string_view prefix, std::string folder) {
    server.web().onPath(std::string(prefix), [prefix = std::string(prefix), folder](const WebRequest& request) {
        const std::string_view name = std::string_view(request.path).substr(prefix.size());
        if (!isPictureName(name)) return WebAnswer{.status = 404};
        const auto bytes = engine::files::read(folder + "/" + std::string(name));
        if (!bytes) return WebAnswer{.status = 404};
        return WebAnswer{.body = *bytes};
    });
}

}
