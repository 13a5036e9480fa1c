/*
 * Keeps three sets of key-value settings, each mirrored in a JSON file: general settings, one
 * account's values and reports. The namespaces forward to a Store, which reads its file when built
 * and again when the writable folder has moved. Changes stay in memory until a flush, so a move or
 * a second init can discard unsaved ones. UserCookie works only after its init has named an
 * account.
 */
#include "runtime/cookie.h"

#include "base/json.h"
#include "engine/files.h"
#include "engine/pointer.h"
#include "runtime/cell.h"
#include "runtime/emu_mode.h"
#include "runtime/log.h"

namespace {

class Store {
public:
    explicit Store(std::string fileName) : fileName_(std::move(fileName)) { load(); }

    /// Reads the file again. What was read in another writable folder goes first: it mirrored another file.
    void load() {
        const std::string& folder = engine::files::writableFolder();
        if (folder != folder_) {
            values_ = Value::object();
            folder_ = folder;
        }
        const auto text = engine::files::read(folder + fileName_);
        // A missing file, broken JSON or anything but an object leaves values_ as it is: empty
        // after a change of folder, otherwise the values held before.
        auto saved = Json::tryDecode(text.value_or(""));
        if (saved && saved->isObject()) values_ = std::move(*saved);
    }

    bool isIn(std::string_view folder) const { return folder == folder_; }

    // The reference points into values_, which a later set or reload may change; the namespace
    // functions therefore return a copy.
    const Value& get(std::string_view key) {
        follow();
        return values_[key];
    }

    void set(std::string_view key, Value value, bool doFlush) {
        follow();
        // Storing null removes the key, so the file holds no null entries from here.
        value.isNull() ? values_.erase(key) : values_.set(key, std::move(value));
        if (doFlush) flush();
    }

    void flush() {
        // Without this, values read in the old folder would overwrite the file in the new one.
        follow();
        if (!engine::files::write(fileName_, Json::encode(values_))) Log::warn("cannot write {}", fileName_);
    }

private:
    /// A store follows the writable folder where that has moved since it was read.
    void follow() {
        if (!isIn(engine::files::writableFolder())) load();
    }

    std::string fileName_;
    std::string folder_;
    Value values_ = Value::object();
};

// Built on first use, which already loads the file, so get and set work even before init.
Store& settings() {
    static Store store("game_cookies.txt");
    return store;
}

Store& reports() {
    static Store store("game_CookieReports.txt");
    return store;
}

std::optional<Store> account;

// Unlike the other stores, the account is closed rather than reloaded when the folder moves, and
// UserCookie::init must open it again.
bool hasAccount() {
    // An account's values belong to the folder that it logged in with.
    if (account && !account->isIn(engine::files::writableFolder())) account.reset();
    if (!account) Log::warn("UserCookie need userId");
    return account.has_value();
}

}

namespace Cookie {

void init() {
    settings().load();
}

Value get(std::string_view key) {
    return settings().get(key);
}

void set(std::string_view key, Value value, bool doFlush) {
    settings().set(key, std::move(value), doFlush);
}

void flush() {
    settings().flush();
}

bool isEmuMode() {
    // A stored "emuMode" decides; without one, the kind of pointer does.
    return get("emuMode").integer(emuModeByDefault()) == 1;
}

int emuModeByDefault() {
    return engine::Input::isPointerMouse() ? 1 : 0;
}

}

namespace UserCookie {

void init(const TextId& userId) {
    // Closes the previous account first, so a refused id leaves none open rather than the old one.
    account.reset();
    // The id becomes part of a file name, as 42 gives "game_usercookies_42.txt", and a separator
    // in it would point to another folder.
    if (userId.view().find_first_of("/\\") != std::string_view::npos) fail("\"{}\" is no user id", userId.view());
    account.emplace(fmt::format("game_usercookies_{}.txt", userId.view()));
}

Value get(std::string_view key) {
    return hasAccount() ? account->get(key) : Value();
}

// Without an account the value is dropped with only a warning in the log.
void set(std::string_view key, Value value, bool doFlush) {
    if (hasAccount()) account->set(key, std::move(value), doFlush);
}

void flush() {
    if (hasAccount()) account->flush();
}

}

namespace CookieReport {

void init() {
    reports().load();
}

Value get(std::string_view key) {
    return reports().get(key);
}

void set(std::string_view key, Value value, bool doFlush) {
    reports().set(key, std::move(value), doFlush);
}

// Reports have a file of their own, so this writes no general settings.
void flush() {
    reports().flush();
}

}
