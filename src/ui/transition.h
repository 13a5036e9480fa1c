#pragma once

#include "base/callback.h"

#include <string>

/// The curtain between scenes.
namespace Transition {

void setTitle(const std::string& title, const std::string& subtitle = {});
void leave(Callback<void()> onCovered);

}
