#pragma once

#include "base/value.h"

#include <string_view>

class TextId;

// What the device remembers between runs: maps in memory, each mirrored in a JSON file of the writable folder. `get`
// gives null for a key that is not set, and setting null removes the key. Nothing reaches the file without a flush.
// A file that cannot be read leaves the store as it is; a store whose writable folder has moved reads the file of the
// new one afresh. No credential belongs here.

/// The settings of this installation: `Cookie::get("showWeather").integer(1)`.
namespace Cookie {

/// Reads the file again; the first use reads it anyway.
void init();
Value get(std::string_view key);
void set(std::string_view key, Value value, bool doFlush = false);
void flush();

}

/// The values of one account on this device. Before `init` it only warns.
namespace UserCookie {

void init(const TextId& userId);
Value get(std::string_view key);
void set(std::string_view key, Value value, bool doFlush = false);
void flush();

}

/// The daily counters of the account-data check.
namespace CookieReport {

void init();
Value get(std::string_view key);
void set(std::string_view key, Value value, bool doFlush = false);
void flush();

}
