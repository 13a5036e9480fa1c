#pragma once

#include "ui/list.h"

/// Calls `onHold` when a press has stayed on an item of the list for 0.3 seconds. That press then is no tap.
void onLongPress(const Ref<List>& list, Callback<void(int index)> onHold);
