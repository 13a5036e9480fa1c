#pragma once

#include <string>
#include <vector>

/// The names of the pack's places, people and creatures, which a wrapped line keeps whole.
namespace WholeNames {

/// Has wrapped text read the names from the sheets of the language shown, again after each change of the sheets.
void install();
/// The names, in the language shown.
std::vector<std::string> read();

}
