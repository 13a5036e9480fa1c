#pragma once

#include <string_view>

/// The check of a resident identity number, as GB 11643-1999 defines it.
namespace SFZ {

enum class ERR { SUCCESS = 0, LENGTH = 1, PROVINCE = 2, BIRTH = 3, SUM = 4, CHAR = 5 };

ERR verify(std::string_view idcard);

}
