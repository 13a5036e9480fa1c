#include "base/wire/table.h"

namespace wire::table {

template struct AccessTo<std::int64_t, false>;
template struct AccessTo<std::string, false>;
template struct AccessTo<std::vector<std::int64_t>, true>;
template struct AccessTo<std::vector<std::string>, true>;

}
