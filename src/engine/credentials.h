#pragma once

#include <optional>
#include <string>

/// Saved logins. They live in the desktop's keyring; without one they last until exit and are never written down.
namespace engine::credentials {

/// From now on uses the keyring, under `profile` (the data folder), so that two profiles never see each other's logins.
/// If the keyring turns out not to answer, that is said once on the error stream.
void useKeyring(const std::string& profile);

std::optional<std::string> get(const std::string& name);
void set(const std::string& name, const std::string& secret);
void remove(const std::string& name);

}
