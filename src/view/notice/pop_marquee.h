#pragma once

#include <optional>
#include <string>

/// The strip at the top of the screen through which announcements scroll. What waits outlasts a change of scene.
namespace POP_marquee {

/// Gives the running scene its strip, which hears the event "marquee_push".
void create();
/// With `time` the text keeps coming back for so many seconds.
void add(const std::string& msg, std::optional<double> time = {});

}
