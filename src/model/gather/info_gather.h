#pragma once

/// The gathering points that can be used only once in the whole game.
namespace InfoGather {

bool isMarked(int gatherID);

}
