#pragma once

#include "base/callback.h"

/// The first scene: it shows the brand page, brings the resources up to date, and starts the application.
namespace UpdateScene {

/// Resets what an update publishes, and makes a new update scene the running one. `handOver` runs at its end.
void start(Callback<void()> handOver);

}
