#pragma once

/// The rewards of the abyss areas.
namespace InfoAbyssReward {

/// The id of the last area that has been opened.
int getAreaOpened();

}
