#pragma once

#include "net/reply.h"
#include "runtime/event_name.h"
#include "runtime/row.h"

#include <string>

namespace proto {
struct chapterInfo;
}

/// The chapter that the player is in, and its maps. No push changes it: it is asked for at each login.
namespace InfoChapter {

/// What its changes are told under.
inline constexpr DataTopic kTopic{"chapter"};

void query(OnSuccess onSuccess = {}, OnError onFailure = {});
/// Merges the fields, and raises "chapter".
void sync(const proto::chapterInfo& fields);

/// The first chapter until the server has told.
int getID();
int getMaxID();
Row getChapterData();

/// The festival's variant, while there is one.
std::string getCampMap();
std::string getCampName();
/// Whether it is the camp's map or any of its variants.
bool checkCampMap(const std::string& mapName);
/// The route map of the world.
std::string getWildMap();

}
