#pragma once

#include <string>

/// The chapter that the player is in.
namespace InfoChapter {

int getID();
std::string getCampMap();
std::string getCampName();
bool checkCampMap(const std::string& mapName);

}
