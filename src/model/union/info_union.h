#pragma once

/// The guild.
namespace InfoUnion {

bool hasUnion();
bool inMap();
void enterMap(bool refreshBuilding = false);
bool checkPveOpen();
void pveQuery();

}
