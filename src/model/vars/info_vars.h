#pragma once

#include "base/value.h"
#include "net/reply.h"

#include <any>
#include <optional>
#include <string>
#include <string_view>

namespace proto {
struct varsInfo;
}

/// What the server keeps for this player ("language", "scene", "autolock", "nodrop_saved"), the marks that silence
/// the new-player gifts, and values that last for the run of the program.
namespace InfoVars {

namespace IGNORE {
enum : int { FIRST_1_1 = 1, FIRST_1_2, FIRST_1_3, FIRST_2_1, FIRST_2_2, FIRST_2_3, FIRST_2_4 };
}

void query(OnSuccess onSuccess = {}, OnError onFailure = {});
void onQuery(const proto::varsInfo& record);
/// Forgets the record, the ignore marks and the values of the run, as before the first login.
void forget();

/// Null when the variable is absent: `get("autolock") == 1`.
Value get(std::string_view key);
/// Holds at once, and is taken back if the server refuses. With the value that it has, nothing happens or is called.
void set(const std::string& key, const Value& value, OnSuccess onSuccess = {}, OnError onFailure = {});

/// The mark of the gift at `position`, from 1, of a season.
std::optional<int> ignoreMarkOf(int season, int position);
void setIgnore(int index);
/// A mark is in force on the day that it was set, and on the six that follow.
bool checkIgnore(int index);

/// Never sent, and kept across a log-out. An empty value stands for none.
void setLocal(const std::string& key, std::any value);
std::any getLocal(const std::string& key);

}
