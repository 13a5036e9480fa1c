#include "engine/credentials.h"

#include <fmt/format.h>
#include <libsecret/secret.h>

#include <map>

namespace engine::credentials {
namespace {

const SecretSchema kSchema = {
    "org.torchway.Login",
    SECRET_SCHEMA_NONE,
    {{"profile", SECRET_SCHEMA_ATTRIBUTE_STRING}, {"name", SECRET_SCHEMA_ATTRIBUTE_STRING}},
};

/// Absent while there is no keyring to ask.
std::optional<std::string> keyringProfile;
/// What has been read, set or removed in this run. The keyring may prompt the player, so it is asked once.
std::map<std::string, std::optional<std::string>> known;

/// Runs `request(profile, &error)` if there is a keyring, and gives the keyring up when it fails.
void askKeyring(const auto& request) {
    if (!keyringProfile) return;
    GError* error = nullptr;
    request(keyringProfile->c_str(), &error);
    if (!error) return;
    fmt::print(stderr, "The keyring does not answer ({}): logins are remembered until exit only.\n", error->message);
    g_error_free(error);
    keyringProfile.reset();
}

}

void useKeyring(const std::string& profile) {
    keyringProfile = profile;
    known.clear();
}

std::optional<std::string> get(const std::string& name) {
    if (known.contains(name)) return known[name];
    std::optional<std::string>& secret = known[name];
    askKeyring([&](const char* profile, GError** error) {
        gchar* found =
            secret_password_lookup_sync(&kSchema, nullptr, error, "profile", profile, "name", name.c_str(), nullptr);
        if (found) secret = found;
        secret_password_free(found);
    });
    return secret;
}

void set(const std::string& name, const std::string& secret) {
    known[name] = secret;
    askKeyring([&](const char* profile, GError** error) {
        secret_password_store_sync(&kSchema, SECRET_COLLECTION_DEFAULT, ("Torchway: " + name).c_str(), secret.c_str(),
                                   nullptr, error, "profile", profile, "name", name.c_str(), nullptr);
    });
}

void remove(const std::string& name) {
    known[name].reset();
    askKeyring([&](const char* profile, GError** error) {
        secret_password_clear_sync(&kSchema, nullptr, error, "profile", profile, "name", name.c_str(), nullptr);
    });
}

}
