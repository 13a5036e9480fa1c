#pragma once

#include "base/value.h"

#include <optional>
#include <string>

/// What the host says about this installation. A text that it does not send is empty, a switch is off.
struct HostConfig {
    bool is_update = false;
    bool dev_mode = false;

    // Where the servers are.
    std::string res_url;
    /// On Windows, marks a local configuration that needs no server pick.
    std::string base_url;
    std::string publish_url;
    std::string server_host;
    std::optional<int> server_port;
    /// World mode: the server list comes from the world server.
    bool shijie = false;
    /// Show the server list even when it has one server.
    bool shijie_force = false;
    /// Centre mode: accounts log in through the centre server.
    bool dafu = false;
    /// Derived from host and port.
    std::string world_addr;
    std::string center_addr;
    std::string gate_host;
    std::string gate_sign;
    std::string gate_app_id;
    bool is_https = false;
    /// Keep the configured host when a gate names 127.0.0.1.
    bool neiwang = false;
    /// The package signature; see `signatureText`.
    std::string local_s;
    /// The signature of a build whose host sends none.
    std::string default_local_s;

    // What the screens offer.
    std::string brand;
    bool is_cadpa = false;
    bool is_cadpa_mini = false;
    bool is_sdk_login = false;
    bool is_sdk_logout = false;
    bool is_sdk_exit = false;
    /// 1: show the host's privacy dialog once for each installation; `init_privace`, every time.
    int show_privace = 0;
    int init_privace = 0;
    bool hide_float = false;
    bool screen_lock = false;
    bool sdk_cs = false;

    // Language.
    std::string lang;
    bool lang_multi = false;
    std::string lang_sys;
    std::string country_sys;

    // Device, build and channel.
    std::string os;
    std::string device;
    std::string appsflyer_id;
    std::string ta_device_id;
    std::string ta_distinct_id;
    std::string appVersion;
    std::string appBuild;
    std::string qudao_code;

    // Services of the host.
    bool is_ta = false;
    bool is_solar = false;
    bool is_ultra_sdk = false;
    bool is_yd = false;

    // Testing.
    bool ping = false;
    /// Load-test mode: every seeded draw is 0.5.
    bool isBench = false;
    bool isNeo = false;

    /// The record as it came, for telling an absent key from an empty one.
    Value record;

    /// What login requests are signed with.
    const std::string& signatureText() const { return record.has("local_s") ? local_s : default_local_s; }
};

extern HostConfig CONFIG;

inline bool DEV_MODE = true;
inline bool IS_UPDATE = true;
inline std::string RESOURCE_URL;
inline std::optional<std::string> PUBLISH_URL;
inline std::optional<std::string> SERVER_HOST = "127.0.0.1";
inline std::optional<int> SERVER_PORT = 8888;
/// A developer's scene to enter in place of the login scene.
inline std::optional<std::string> QUICK_TEST_SCENE;

// From the pack descriptor.

/// "apk", "ios" or "windows".
inline std::string PACK_TAG;
inline bool IS_64 = false;

bool is64();

/// Makes `record` the configuration, derives the values above from it and initialises localisation. Returns the
/// player's language.
std::string applyConfig(const Value& record);

/// The configuration, and what is derived from it or from the pack descriptor, as a process starts: for a process that
/// starts one client after another.
void resetConfig();
