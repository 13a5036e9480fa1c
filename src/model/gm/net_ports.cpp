/*
 * Hands the network layer's error reports on to InfoGM, which filters them.
 */
#include "model/gm/info_gm.h"
#include "net/ports.h"

void net::ports::sendError(const std::string& tag, const std::string& content) {
    InfoGM::sendError(tag, content);
}
