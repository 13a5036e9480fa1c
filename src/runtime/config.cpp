/*
 * Turns the host's record into CONFIG and the global settings derived from it. applyConfig builds
 * a complete HostConfig through the two key tables, replaces CONFIG, copies the chosen values to
 * the globals and initialises localisation last, when they are all in place. resetConfig takes the
 * same globals back to their starting values.
 */
#include "runtime/config.h"

#include "base/json.h"
#include "engine/host.h"
#include "runtime/localization.h"
#include "runtime/log.h"

HostConfig CONFIG;

namespace {

// Pairs a record key with the HostConfig member it fills, so that one loop can read all settings
// of a type.
template <class T>
struct Setting {
    std::string_view key;
    T HostConfig::* member;
};

// A new switch needs a member in HostConfig and a row here; without the row it stays off whatever
// the host sends.
constexpr Setting<bool> kSwitches[] = {
    {"shijie", &HostConfig::shijie},
    {"shijie_force", &HostConfig::shijie_force},
    {"dafu", &HostConfig::dafu},
    {"is_https", &HostConfig::is_https},
    {"neiwang", &HostConfig::neiwang},
    {"is_cadpa", &HostConfig::is_cadpa},
    {"is_cadpa_mini", &HostConfig::is_cadpa_mini},
    {"is_sdk_login", &HostConfig::is_sdk_login},
    {"is_sdk_logout", &HostConfig::is_sdk_logout},
    {"is_sdk_exit", &HostConfig::is_sdk_exit},
    {"hide_float", &HostConfig::hide_float},
    {"screen_lock", &HostConfig::screen_lock},
    {"sdk_cs", &HostConfig::sdk_cs},
    {"lang_multi", &HostConfig::lang_multi},
    {"is_ta", &HostConfig::is_ta},
    {"is_solar", &HostConfig::is_solar},
    {"is_ultra_sdk", &HostConfig::is_ultra_sdk},
    {"is_yd", &HostConfig::is_yd},
    {"ping", &HostConfig::ping},
    {"isBench", &HostConfig::isBench},
    {"isNeo", &HostConfig::isNeo},
};

// These are read as texts whatever type the host sent. world_addr and center_addr may be replaced
// afterwards by the address made from host and port.
constexpr Setting<std::string> kTexts[] = {
    {"res_url", &HostConfig::res_url},
    {"base_url", &HostConfig::base_url},
    {"publish_url", &HostConfig::publish_url},
    {"server_host", &HostConfig::server_host},
    {"world_addr", &HostConfig::world_addr},
    {"center_addr", &HostConfig::center_addr},
    {"gate_host", &HostConfig::gate_host},
    {"gate_sign", &HostConfig::gate_sign},
    {"gate_app_id", &HostConfig::gate_app_id},
    {"local_s", &HostConfig::local_s},
    {"default_local_s", &HostConfig::default_local_s},
    {"brand", &HostConfig::brand},
    {"lang", &HostConfig::lang},
    {"lang_sys", &HostConfig::lang_sys},
    {"country_sys", &HostConfig::country_sys},
    {"os", &HostConfig::os},
    {"device", &HostConfig::device},
    {"appsflyer_id", &HostConfig::appsflyer_id},
    {"ta_device_id", &HostConfig::ta_device_id},
    {"ta_distinct_id", &HostConfig::ta_distinct_id},
    {"appVersion", &HostConfig::appVersion},
    {"appBuild", &HostConfig::appBuild},
    {"qudao_code", &HostConfig::qudao_code},
};

// Keys whose values must not reach the log; add any new secret setting here.
constexpr std::string_view kSecrets[] = {"local_s", "default_local_s", "gate_sign"};

/// Hosts send numbers as texts too.
std::optional<int> integerOf(const Value& value) {
    // A text that is no number counts as absent, but a number beyond the range of int is an error.
    const auto number = toNumber(value.text());
    return number ? std::optional(toInteger(*number)) : std::nullopt;
}

// Starts from a fresh HostConfig, so nothing of an earlier configuration survives. The tables must
// be read before the address is built, since it uses server_host and replaces what they stored.
HostConfig readConfig(const Value& record) {
    HostConfig config{.record = record};
    for (const auto& [key, member] : kSwitches) config.*member = record[key].isSet();
    for (const auto& [key, member] : kTexts) config.*member = record[key].text();
    config.is_update = record["is_update"].boolean();
    config.dev_mode = record["dev_mode"].boolean();
    config.server_port = integerOf(record["server_port"]);
    config.show_privace = integerOf(record["show_privace"]).value_or(0);
    config.init_privace = integerOf(record["init_privace"]).value_or(0);

    std::string address = config.server_host;
    if (config.server_port.value_or(0) != 0) address += fmt::format(":{}", *config.server_port);
    // World mode takes precedence when both modes are on, and center_addr then keeps the text from
    // the record.
    if (config.shijie) {
        config.world_addr = address;
    } else if (config.dafu) {
        config.center_addr = address;
    }
    return config;
}

// Takes the record by value, because the masking must not change the configuration itself.
void logMasked(Value record) {
    for (const std::string_view key : kSecrets) {
        // Masks only keys that are present, so the log still shows which ones the host left out.
        if (record.has(key)) record.set(key, "***");
    }
    Log::print("CONFIG {}", Json::encode(record));
}

}

// iOS counts as 64-bit whatever IS_64 says.
bool is64() {
    return engine::platform() == engine::Platform::Ios || IS_64;
}

std::string applyConfig(const Value& record) {
    // On other platforms PACK_TAG keeps the value it already had.
    if (engine::platform() == engine::Platform::Ios) PACK_TAG = "ios";
    if (engine::platform() == engine::Platform::Windows) PACK_TAG = "windows";
    CONFIG = readConfig(record);
    const Value& given = CONFIG.record; // `record` may have been the one just replaced
    IS_UPDATE = CONFIG.is_update;
    DEV_MODE = CONFIG.dev_mode;
    // DEV_MODE has its new value by now, so the incoming record itself decides whether it is
    // logged.
    if (DEV_MODE) logMasked(given);

    // The two URLs keep their earlier values when the record sets none, whereas the server host
    // and port are replaced each time and may become absent.
    if (given["res_url"].isSet()) RESOURCE_URL = CONFIG.res_url;
    if (given["publish_url"].isSet()) PUBLISH_URL = CONFIG.publish_url;
    SERVER_HOST = given["server_host"].isSet() ? std::optional(CONFIG.server_host) : std::nullopt;
    SERVER_PORT = CONFIG.server_port;

    Localization::init(Localization::Caller::Updater);
    return Localization::getLang(true);
}

// These values repeat the initialisers in config.h; change both together, or a restarted client
// will differ from a fresh process.
void resetConfig() {
    CONFIG = {};
    DEV_MODE = true;
    IS_UPDATE = true;
    RESOURCE_URL.clear();
    PUBLISH_URL.reset();
    SERVER_HOST = "127.0.0.1";
    SERVER_PORT = 8888;
    QUICK_TEST_SCENE.reset();
    PACK_TAG.clear();
    IS_64 = false;
}
