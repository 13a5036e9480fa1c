#pragma once

#include <vector>

/// Items that take time to be made. Changes are told as "delay_item".
namespace InfoDelayItem {

int countReady(const std::vector<int>& types);

/// The highest share that is done of any of them, from 0 to 1.
double getBestProgress(const std::vector<int>& types);

}
