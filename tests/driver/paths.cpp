#include "driver/paths.h"

// Only this file is compiled with the checkout's path, so that all others can be shared between checkouts.
namespace paths {

std::string project() {
    return TORCHWAY_SOURCE_DIR;
}

std::string build() {
    return TORCHWAY_BUILD_DIR;
}

std::string pack() {
    return build() + "/pack";
}

std::string shots() {
    return project() + "/build/shots";
}

}
