#pragma once

#include "net/reply.h"
#include "runtime/event_name.h"

#include <string>

namespace proto {
struct langList;
}

/// Which of the packaged languages the server allows. A push raises "lang".
namespace InfoLang {

/// What its changes are told under.
inline constexpr DataTopic kTopic{"lang"};

void init();
void query(OnSuccess onSuccess = {}, OnError onFailure = {});
void onQuery(const proto::langList& all);
/// A push too replaces all switches.
void sync(const proto::langList& all);

/// A language that the server does not mention is allowed.
bool getOpen(const std::string& id);

}
