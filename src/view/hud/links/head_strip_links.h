#pragma once

struct rewardInfo;

/// The screens that the party's portraits open.
namespace HeadStripLinks {

/// The screen of that hero or pet, or with a fixed team its detail view.
void openPartyMember(const rewardInfo& member);

}
