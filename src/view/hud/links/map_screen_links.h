#pragma once

#include "base/callback.h"

/// The screens that lie over a whole map, which the scene and several strips open.
namespace MapScreenLinks {

using Action = Callback<void()>;

void openWild();
/// `onFailure` runs when the month is closed or its query fails.
void openUnionPve(const Action& onFailure = {});
void openUnionWar();
void closeMapScreens();

}
