#pragma once

/// Sets the switches of runtime/publisher.h, and turns analytics on whatever the host said.
void applyPublisherSwitches();
