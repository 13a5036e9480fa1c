#pragma once

#include "base/callback.h"

#include <string>

/// The hints by which tutorials point at things.
namespace HintManager {

/// Whether one is open.
bool opening();

void open(const std::string& hintID, Callback<void()> onClose);

}
