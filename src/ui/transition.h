#pragma once

#include "base/callback.h"

#include <optional>
#include <string>

/// The curtain that covers the screen while one scene is left and the next is built.
namespace Transition {

struct Title {
    std::string title;
    std::string subtitle;
};

/// For the curtains from now on.
void setTitle(const std::string& title, const std::string& subtitle = {});
const Title& getTitle();

/// Closes the curtain and calls `onCovered` once it has been drawn opaque. A later call replaces the callback.
void leave(Callback<void()> onCovered);
/// Puts a new, closed curtain into the running scene, and opens it unless `waitForOpen`.
void enter(bool waitForOpen = false, std::optional<double> openingTime = {});
void enterOpen(std::optional<double> openingTime = {});

/// Whether anything of a curtain can be seen.
bool isOpening();
/// Whether there is one at all, also in the frame in which it is still clear.
bool exists();
/// Forgets the curtain and its callback, but not the title.
void clear();
/// The curtain, as it opens, no longer shows the title and subtitle: the map's name banner has taken them over.
void handOverTitle();

}
