#pragma once

#include <string>

/// Where things lie for the build that is running. None ends with a slash.
namespace paths {

std::string project();
std::string build();
/// The pack built from content/.
std::string pack();
/// Where journeys leave their pictures.
std::string shots();

}
