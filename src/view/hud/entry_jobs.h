#pragma once

#include "base/callback.h"

namespace engine {
class Node;
}

/// What is due once at each entry into a map: what the server has settled meanwhile, its periodic checks, the guides.
namespace EntryJobs {

/// What they start ends with `hud`.
void run(engine::Node& hud);

/// The camp's pop-ups of news and rewards. `onClose` runs when the last of them has closed.
void showFirstReport(const Callback<void()>& onClose);
/// Forgets the day of the last daily report, as a restart does: the next entry into the camp shows it again.
void forget();
/// The fees, visitors and pets of a home (entry_home.cpp).
void initHome();
/// The stories, introductions and guide points that are due on this map (entry_guides.cpp).
void startGuide(engine::Node& hud);

}
