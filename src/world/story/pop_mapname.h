#pragma once

#include <string>

/// The banner with a map's name, which goes by itself after two seconds.
namespace POP_mapname {

void open(const std::string& title, const std::string& subTitle = {});
/// Removes the newest.
void close();

}
