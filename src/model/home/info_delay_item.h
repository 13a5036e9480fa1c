#pragma once

#include <vector>

/// Items that take time to be made. Changes are told as "delay_item".
namespace InfoDelayItem {

int countReady(const std::vector<int>& types);

}
