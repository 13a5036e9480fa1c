/*
 * Calls the registration functions of the features: `features.inc` is included inside the function
 * body, where each `FEATURE` entry declares one function and calls it with the server.
 */
#include "standin/features.h"

namespace standin {

void addFeatures(Server& server) {
// Declares and calls the function that standin/<feature>.cpp defines.
#define FEATURE(add)                                                                                                   \
    void add(Server&);                                                                                                 \
    add(server)
#include "standin/features.inc"
#undef FEATURE
}

}
