#pragma once

#include <string>
#include <string_view>

namespace Md5 {

/// The digest as 32 lower-case hexadecimal digits.
std::string hex(std::string_view bytes);

}
