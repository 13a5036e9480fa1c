#pragma once

#include <cstdint>
#include <string_view>

/// The server's parameters.
namespace InfoParams {

std::int64_t getValue(std::string_view code);

}
