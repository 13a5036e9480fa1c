/*
 * Keeps the platform's name in one shared string and works the platform out of it at each call; an
 * unlisted name gives Other.
 */
#include "engine/host.h"

namespace engine {
namespace {

std::string currentName = "android";

}

Platform platform() {
    if (currentName == "android") return Platform::Android;
    if (currentName == "ios") return Platform::Ios;
    return currentName == "windows" ? Platform::Windows : Platform::Other;
}

const std::string& platformName() {
    return currentName;
}

void setPlatformName(std::string_view name) {
    currentName = name;
}

}
