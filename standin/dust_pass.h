#pragma once

#include "proto/records/dust.h"
#include "proto/records/equip.h"

namespace standin {

class Account;

/// The season whose timetable runs now; refuses without one.
int runningSeason(Account& account);
/// The account's record of the season, made when it has none.
proto::dustSeasonRecord& seasonRecordOf(Account& account, int dustID);
/// Tells the account of the change to its record of a season.
void pushSeason(Account& account, const proto::dustSeasonRecord& record);
/// Adds notes exp to the season, up to the pass's total, and pushes the record.
void addPassExp(Account& account, int dustID, std::int64_t exp);
/// The season's paid track, as its payment gives it.
void grantPaidPass(Account& account, int dustID);
/// Records in the codex the dust attributes of a piece that it does not know yet.
void discoverDustAttrs(Account& account, const proto::equipInfo& piece);

}
