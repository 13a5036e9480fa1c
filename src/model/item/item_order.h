#pragma once

struct rewardInfo;

/// The order of item entries in the warehouse and at the sell counter: by `page_index`, then the better quality, then
/// id.
bool byPageAndQuality(const rewardInfo& a, const rewardInfo& b);
