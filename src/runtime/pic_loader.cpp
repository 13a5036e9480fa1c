/*
 * Fetches pictures over HTTP into files named by a hash of the address, and reports their paths.
 * The first request for an address starts the download and later ones join its waiting list, which
 * the response handler takes away and calls through. Several pictures are loaded by chaining
 * single loads.
 */
#include "runtime/pic_loader.h"

#include "base/error.h"
#include "base/md5.h"
#include "engine/files.h"
#include "engine/http.h"
#include "runtime/string_util.h"

#include <map>

namespace PicLoader {
namespace {

constexpr int kStatusOk = 200;
constexpr double kTimeoutSeconds = 60;

using OnPath = Callback<void(const std::string&)>;
using OnPaths = Callback<void(const std::vector<std::string>&)>;

/// Who waits for each address that is being downloaded.
std::map<std::string, std::vector<OnPath>> inFlight;

/// A failure releases the address, so that a later load tries again.
void finish(const std::string& url, const std::string& path, const engine::http::Response& response) {
    // Taken out before any callback runs, so that a callback loading the same address cannot
    // change the list being walked.
    const auto waiting = inFlight.extract(url);
    if (response.failed() || response.status != kStatusOk || !engine::files::write(path, response.body)) return;
    for (const OnPath& onLoaded : waiting.mapped()) protect([&] { onLoaded(path); });
}

void loadRest(const std::vector<std::string>& urls, const std::vector<std::string>& paths, const OnPaths& onLoaded) {
    // The count of paths so far is the index of the next address; one failed download ends the
    // chain without a call.
    if (paths.size() == urls.size()) return onLoaded(paths);
    load(urls[paths.size()], [urls, sofar = paths, onLoaded](const std::string& path) mutable {
        sofar.push_back(path);
        loadRest(urls, sofar, onLoaded);
    });
}

}

void load(std::string_view url, OnPath onLoaded) {
    const std::string address = StringUtil::trim(url);
    const std::string path = engine::files::writableFolder() + "picture/" + Md5::hex(address);
    if (engine::files::exists(path)) {
        protect([&] { onLoaded(path); });
        return;
    }
    auto& waiting = inFlight[address];
    waiting.push_back(std::move(onLoaded));
    if (waiting.size() > 1) return;
    const auto onDone = [address, path](const engine::http::Response& response) { finish(address, path, response); };
    // On 0 the entry goes, since a leftover one would make later loads wait without sending.
    if (engine::http::send({.url = address, .timeoutSeconds = kTimeoutSeconds}, onDone) == 0) inFlight.erase(address);
}

void loadArr(std::vector<std::string> urls, OnPaths onLoaded) {
    loadRest(urls, {}, onLoaded);
}

}
