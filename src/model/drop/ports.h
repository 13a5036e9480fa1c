#pragma once

#include "model/drop/reward_info.h"

#include <vector>

namespace proto {
struct serverReward;
}

/// What rewards ask of the layers above them. Defined in view/.
namespace drop::ports {

/// The detail pop-up of the entry's kind, if it has one.
void openDetail(const rewardInfo& entry);
/// The reward pop-up. `title` is a source text.
void showRewards(const std::vector<rewardInfo>& rewards, const std::string& title);
void showServerRewards(const std::vector<proto::serverReward>& rewards, const std::string& title);

}
