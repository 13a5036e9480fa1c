#pragma once

#include "net/reply.h"
#include "runtime/event_name.h"

#include <string>

namespace proto {
struct worldList;
}

/// The values that the whole server shares. A push raises "world".
namespace InfoWorld {

/// What its changes are told under.
inline constexpr DataTopic kTopic{"world"};

void init();
void query(OnSuccess onSuccess = {}, OnError onFailure = {});
void onQuery(const proto::worldList& all);
void sync(const proto::worldList& changed);

/// The deepest area of the abyss that the server has opened.
int getAbyssArea();

struct AreaDesc {
    std::string name;
    /// How to reach the next area.
    std::string hint;
};

/// The arena's areas are 1 (C) to 3 (A); another number is taken for the nearest.
AreaDesc getArenaAreaDesc(int area = 1);

}
