#pragma once

#include "proto/abyss.h"
#include "runtime/event_name.h"
#include "runtime/row.h"

/// The letters from the abyss. They come by push only, and changes are told as "abyss_call", with their ids.
namespace InfoAbyssCall {

/// What its changes are told under.
inline constexpr DataTopic kTopic{"abyss_call"};

/// Forgets what an earlier start held, and listens for the pushes.
void init();
/// Forgets the letters, as a new login does: the server sends the account's own with the areas.
void clear();
void sync(const proto::abyss_call_sync& push);

struct Letter {
    Row row;
    double time = 0;
    bool is_read = false;
};

/// The highest id first.
std::vector<Letter> getAbyssCallList();
int countRedot();
/// The marks follow by push.
void read();
/// The day on the device, as one of the world's calendars writes it.
std::string showDate(double time, int calendar);

}
