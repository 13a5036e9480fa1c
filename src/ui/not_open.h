#pragma once

#include "base/not_built.h"

/// The toast of a button that leads to a feature which does not exist yet.
void sayNotOpen();

/// Such a button's whole action.
#define NOT_BUILT_SCREEN(name)                                                                                         \
    [] {                                                                                                               \
        NOT_BUILT(name);                                                                                               \
        sayNotOpen();                                                                                                  \
    }
