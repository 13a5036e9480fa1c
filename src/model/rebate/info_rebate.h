#pragma once

namespace proto {
struct rebateInfo;
}

/// The rebate for earlier purchases, which the server tells of by a push and pays by mail, once per account.
namespace InfoRebate {

void init();
/// Keeps the push as the record.
void onPush(const proto::rebateInfo& push);
/// The login's part: only the push sets the record.
void onQuery(const proto::rebateInfo& record);
/// Forgets the record, which belongs to one login of one account.
void clear();
/// Asks whether this character takes it, if there is one.
void checkReward();

}
