#pragma once

/// The weekly wave challenge.
namespace InfoCore {

void battleStart();

int countRedot();
/// Starts the challenge again from its first wave.
void retry();

}
