#include "engine/desktop_operations.h"

#include "base/error.h"
#include "base/json.h"
#include "engine/clock.h"
#include "engine/director.h"
#include "engine/files.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace engine::desktop_host {
namespace {

constexpr const char* kGuestFile = "host_guest.json";
constexpr int kGuestChannel = 1;

Value configuration_ = Value::object();
bool browserAllowed = false;

Value result(const char* word) {
    return Value::object({{"rs", word}});
}

// ---- The device

Value languages(const Value& = {}) {
    SDL_Locale* locales = SDL_GetPreferredLocales();
    const bool known = locales && locales->language;
    Value record = Value::object({{"lang_sys", known ? locales->language : "en"},
                                  {"country_sys", known && locales->country ? locales->country : ""}});
    SDL_free(locales);
    return record;
}

Value configuration(const Value&) {
    return answeredConfig();
}

Value windowSize(const Value&) {
    const Size size = Director::screenSize();
    return Value::object({{"width", std::lround(size.width)}, {"height", std::lround(size.height)}});
}

Value quit(const Value&) {
    Director::quit();
    return {};
}

Value keepScreenOn(const Value& argument) {
    if (SDL_WasInit(SDL_INIT_VIDEO)) argument["enabled"].integer() ? SDL_DisableScreenSaver() : SDL_EnableScreenSaver();
    return {};
}

Value copyText(const Value& text) {
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_SetClipboardText(text.text().c_str());
    return {};
}

/// Links come from the server and from other players, and the desktop would open any kind with any program.
Value openLink(const Value& argument) {
    const std::string link = argument.text();
    const bool isWeb = link.starts_with("http://") || link.starts_with("https://");
    const bool isPlain = std::ranges::none_of(link, [](unsigned char byte) { return byte <= ' '; });
    if (!isWeb || !isPlain) {
        raise("log", Value::object({{"msg", "only http and https links are opened"}}));
    } else if (browserAllowed && SDL_OpenURL(link.c_str()) != 0) {
        raise("log", Value::object({{"msg", fmt::format("cannot open a link: {}", SDL_GetError())}}));
    }
    return {};
}

// ---- The guest channel: one account for each data folder

std::string randomHex() {
    std::random_device source;
    return fmt::format("{:08x}{:08x}", source(), source());
}

bool save(const Value& guest) {
    return files::write(kGuestFile, Json::encode(guest));
}

Value failure(const std::string& message) {
    return Value::object({{"rs", "failed"}, {"message", message}});
}

/// A guest file that does not name a guest is moved aside, where the account that it held can still be found, and the
/// player is told before a new guest is made at the next login.
Value setAsideDamagedGuest() {
    const std::string aside = fmt::format("host_guest.damaged-{}.json", std::llround(clock::wall()));
    fmt::print(stderr, "The guest file {} is damaged; it is kept as {}.\n", kGuestFile, aside);
    if (!files::move(kGuestFile, aside))
        return failure(fmt::format("The damaged guest file cannot be kept as {}.", aside));
    return failure(
        fmt::format("The saved guest cannot be read, and is kept as {}. Log in again to play as a new guest.", aside));
}

/// The guest, or the failure that the login answers: a new guest that cannot be written down would lose all that it
/// earned at exit.
Value loadGuest() {
    const auto bytes = files::read(files::writableFolder() + kGuestFile);
    const Value saved = Json::tryDecode(bytes.value_or("")).value_or(Value());
    if (saved["id"].isText() && !saved["id"].text().empty()) return saved;
    if (bytes) return setAsideDamagedGuest();
    const Value guest = Value::object({{"id", "guest_" + randomHex()}});
    return save(guest) ? guest : failure("The data folder cannot be written.");
}

Value logIn(const Value&) {
    const Value guest = loadGuest();
    if (guest.has("rs")) return guest;
    return Value::object({{"rs", "success"},
                          {"message", ""},
                          {"user_id", guest["id"]},
                          {"user_name", guest["id"]},
                          {"token", randomHex()},
                          {"channel_type", kGuestChannel},
                          {"isGuest", !guest.has("bound")},
                          {"s", ""}});
}

Value bindAccount(const Value& argument) {
    Value guest = loadGuest();
    if (guest.has("rs")) return guest;
    guest.set("bound", argument["type"].text());
    return result(save(guest) ? "success" : "failed");
}

Operation answering(Value answer) {
    return [answer] { return answer; };
}

std::map<std::string, Operation, std::less<>> standardOperations() {
    std::map<std::string, Operation, std::less<>> table = {
        {"GetConfig", configuration},
        {"GetSize", windowSize},
        {"GetLang", languages},
        {"IsShowExit", answering(Value::object({{"isShowExit", false}}))},
        {"Exit", quit},
        {"exit", quit},
        {"ScreenOn", keepScreenOn},
        {"SetClipBoard", copyText},
        {"OpenURL", openLink},
        {"ReinstallURL", [](const Value& argument) { return openLink(argument["url"]); }},
        {"Login", logIn},
        {"Logout", answering(result("success"))},
        {"ShowPrivace", answering(result("success"))},
        {"Bind", bindAccount},
        // A desktop has no video player: a video ends at once. Its store is `desktop_store`.
        {"playVideo", answering(Value::object())},
    };
    // These go to services that a desktop does not have, and expect no answer.
    for (const char* name :
         {"Reinstall", "SetUserInfo", "OpenFloat", "CloseFloat", "Service", "UltraPurchase", "SolarOrder",
          "SolarPurchase", "SolarAppRegister", "SolarAppLogin", "AfEvent", "AfCompleteTutorial", "SkadPost", "taLogin",
          "taLogout", "taSetSuperProperties", "taTrack", "taUserSet", "taUserSetOnce"}) {
        table[name] = {};
    }
    return table;
}

}

std::map<std::string, Operation, std::less<>>& operations() {
    static auto table = standardOperations();
    return table;
}

void resetOperations() {
    operations() = standardOperations();
}

void setConfig(Value config) {
    configuration_ = std::move(config);
}

const Value& configured() {
    return configuration_;
}

Value answeredConfig() {
    Value config = languages();
    config.set("os", SDL_GetPlatform());
    config.set("device", "desktop");
    for (const auto& [key, value] : configuration_.members()) config.set(key, value);
    return config;
}

void allowBrowser(bool allowed) {
    browserAllowed = allowed;
}

void setOperation(const std::string& operation, Operation body) {
    forgetDeferred(operation);
    operations()[operation] = std::move(body);
}

}
