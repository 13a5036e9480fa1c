#pragma once

#include <cstdint>

namespace standin {
class Server;
}

/// Six heroes of the three jobs, two of each, placed in the guild's war army at the stand-in, with a support buff: the
/// army that fights the guild's bosses and its wars.
void placeGuildArmy(standin::Server& server, std::int64_t unionID);
