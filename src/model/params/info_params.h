#pragma once

#include "base/field.h"
#include "net/reply.h"
#include "runtime/event_name.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace proto {
struct paramList;
}

/// The switches and values that the server sets for all players, over the defaults of the sheet "gm_params". A push
/// raises "params".
namespace InfoParams {

/// What its changes are told under.
inline constexpr DataTopic kTopic{"params"};

void init();
void query(OnSuccess onSuccess = {}, OnError onFailure = {});
void onQuery(const proto::paramList& all);
void sync(const proto::paramList& changed);

/// A switch is on at 1. Absent, which reads as 0, when neither the server nor the sheet gives a number.
Field<std::int64_t> getValue(std::string_view code);
/// The value of a text parameter; empty when there is none.
std::string getText(std::string_view code);

}
