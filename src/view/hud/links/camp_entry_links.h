#pragma once

#include "base/callback.h"
#include "base/value.h"

#include <cstdint>
#include <vector>

namespace proto {
struct dungeonResult;
}

/// What shows on entering the camp. `onClose` runs at once where there is nothing to show.
namespace CampEntryLinks {

using Action = Callback<void()>;

struct ReportEntries {
    std::vector<std::int64_t> valuables;
    Value likes;
};
void openFirstReport(const ReportEntries& entries, const Action& onClose);
void claimAbyssReward(const Action& onClose);

/// The offers and sign-in screens of the day. Each that opens calls `count`, and its result when it closes.
void openDailyOffers(const Callback<Action()>& count);
void openNickname(const Action& onClose);
void openTavern(int npcID, const Action& onOpened);
void openVersionResult(const proto::dungeonResult& result);

}
