#pragma once

#include "base/callback.h"

/// The screens that lie over a whole map, which the scene and several strips open.
namespace MapScreenLinks {

using Action = Callback<void()>;

void openWild();
void openUnionPve(const Action& onClose = {});
void openUnionWar();
void closeMapScreens();

}
