/*
 * Fetches the server's mark, version and file list one after another, then pauses until the caller
 * agrees to the download. After that a pool of at most five requests works through the missing
 * files, each finished one making room for the next. Every path leads to a single closing code
 * through end, whose flag also silences replies still under way.
 */
#include "app/update/updater.h"

#include "engine/files.h"
#include "engine/host.h"
#include "engine/http.h"
#include "runtime/config.h"
#include "runtime/string_util.h"

#include <algorithm>

namespace update {
namespace {

// These count the repeats after a first attempt, so a file is requested at most 11 times before
// ERR_RESPONSE.
constexpr int kListRetries = 60;
constexpr int kFileRetries = 10;
constexpr int kMostInFlight = 5;
constexpr int kHttpOk = 200;

std::string urlOf(const std::string& name) {
    // Escaping also encodes the slashes of a path, so they are put back: "src%2Fupdate.bin"
    // becomes "src/update.bin" again.
    const std::string path = StringUtil::replaceAll(engine::http::escape(name), "%2F", "/");
    return fmt::format("{}{}?dev={}", RESOURCE_URL, path, engine::http::escape(engine::platformName()));
}

}

void Updater::fetch(const std::string& name, int retries, OnBody onBody) {
    const auto onDone = [=, updater = weakOf(this)](const engine::http::Response& response) {
        const auto self = updater.lock();
        if (!self || self->isOver_) return;
        if (!response.failed() && response.status == kHttpOk) return onBody(response.body);
        retries > 0 ? self->fetch(name, retries - 1, onBody) : self->end(OVER_CODE::ERR_RESPONSE);
    };
    // A request that could not even be sent is not retried. This can end the update while
    // takeEntries is still looping, which is why that loop tests isOver_ each time.
    if (engine::http::send({.url = urlOf(name)}, onDone) == 0) end(OVER_CODE::ERR_REQUEST);
}

void Updater::end(OVER_CODE code) {
    if (!std::exchange(isOver_, true)) listeners_.onOver(code);
}

void Updater::prepareUpdate() {
    fetch("mark", kListRetries, [this](const std::string& body) {
        // A server with another mark serves another product, or a line of builds that this one cannot become.
        const std::string mark = parseMarkFile(body);
        // An empty mark on either side skips the comparison.
        if (!mark.empty() && !device_->mark.empty() && mark != device_->mark) return end(OVER_CODE::ERR_MARK);
        fetch("version", kListRetries, [this](const std::string& version) { onVersion(version); });
    });
}

void Updater::onVersion(const std::string& body) {
    serverVersion_ = parseVersionFile(body);
    if (serverVersion_ == device_->version) return end(OVER_CODE::RIGHT);
    if (!engine::files::write(device_->pendingPathOf("version"), body)) return end(OVER_CODE::ERR_VERSION_WRITE);
    fetch("filever", kListRetries, [this](const std::string& list) { onList(list); });
}

void Updater::onList(const std::string& body) {
    const auto wanted = parsefileList(body);
    if (!wanted) return end(OVER_CODE::ERR_LIST);
    if (!engine::files::write(device_->pendingPathOf("filever"), body)) return end(OVER_CODE::ERR_LIST_WRITE);
    downloads_ = device_->missingOf(*wanted);
    if (downloads_.empty()) return end(OVER_CODE::FINISH);
    progress_.files = static_cast<int>(downloads_.size());
    for (const FileEntry& entry : downloads_) progress_.bytes += entry.size;
    listeners_.onFound(progress_);
}

bool Updater::bringsUpdatePackage() const {
    return std::ranges::count(downloads_, kUpdatePackage, &FileEntry::name) > 0;
}

void Updater::startUpdate() {
    listeners_.onProgress(progress_);
    takeEntries();
}

void Updater::takeEntries() {
    while (!isOver_ && taken_ < downloads_.size() && inFlight_ < kMostInFlight) {
        const FileEntry entry = downloads_[taken_++];
        // A file already sound in its final place is only counted. One sound in the pending place,
        // as after an interrupted download, skips the request but still joins the files to be
        // installed.
        if (checkFile(device_->pathOf(entry.storedName), entry)) {
            countDone(entry);
        } else if (checkFile(device_->pendingPathOf(entry.storedName), entry)) {
            downloaded_.push_back(entry);
            countDone(entry);
        } else {
            ++inFlight_;
            fetch(entry.storedName, kFileRetries, [this, entry](const std::string& body) { onFile(entry, body); });
        }
    }
    // With the update not over and nothing in flight, the loop can only have stopped because all
    // entries were taken, so this is the end of the download.
    if (isOver_ || inFlight_ > 0) return;
    listeners_.onDownloaded(progress_);
    end(device_->updateFiles(downloaded_));
}

void Updater::onFile(const FileEntry& entry, const std::string& body) {
    // Lowered before anything else, so that takeEntries below sees the free place, or zero after
    // the last file.
    --inFlight_;
    // A body longer than its row says would make the total that the player agreed to a lie.
    if (entry.isSized && static_cast<double>(body.size()) > entry.size) return end(OVER_CODE::ERR_FILE_MD5);
    const std::string path = device_->pendingPathOf(entry.storedName);
    if (!engine::files::write(path, body)) return end(OVER_CODE::ERR_WRITABLE);
    // The check is made on the written file and not on the body, so a damaged write is caught as
    // well.
    if (!checkFile(path, entry)) return end(OVER_CODE::ERR_FILE_MD5);
    downloaded_.push_back(entry);
    countDone(entry);
    takeEntries();
}

void Updater::countDone(const FileEntry& entry) {
    ++progress_.filesDone;
    progress_.bytesDone += entry.size;
    listeners_.onProgress(progress_);
}

}
