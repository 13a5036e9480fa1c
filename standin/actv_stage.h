#pragma once

#include <cstdint>

namespace standin {

class Account;

/// The open run of a stage activity has beaten its last pack, in that many seconds: the record's latest time.
void markActvStagePassed(Account& account, std::int64_t seconds);
/// The open run has ended, however it did: a trial's hero leaves the team, and the member who stood aside is back.
void returnTrialHero(Account& account);
/// The run is handed in: the best level and time, the ranking, the day's reward and a trial hero's reward.
void finishActvStage(Account& account, std::int64_t seconds);

}
