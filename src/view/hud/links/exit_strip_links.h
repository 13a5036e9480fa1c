#pragma once

#include "base/callback.h"

#include <string>

/// What the exit strip of a run asks and opens.
namespace ExitStripLinks {

using Action = Callback<void()>;

enum class ExitQuestion { SAFE = 1, TP, MOON };

/// `message` is not translated yet.
void askToExit(ExitQuestion kind, const std::string& message, const Action& onExit, const Action& onMoonKey = {});
void openQuestBoard();
void openTasks();

}
