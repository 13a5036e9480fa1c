#pragma once

#include <cstdint>
#include <string_view>

namespace standin {

class Server;

/// One of the values that the world states to every player, such as "abyss_area"; 0 for one it does not state.
std::int64_t worldValueOf(Server& server, std::string_view id);

}
