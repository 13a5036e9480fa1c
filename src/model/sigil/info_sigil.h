#pragma once

#include "model/drop/reward_info.h"
#include "model/gear_count.h"
#include "model/hero/hero_ref.h"
#include "net/reply.h"
#include "proto/sigil.h"
#include "runtime/event_name.h"
#include "runtime/row.h"

#include <map>
#include <vector>

class ShopProvider;

using SigilId = std::int64_t;
using SigilRef = Ref<const proto::sigilInfo>;

/// The player's sigils, and the board that a hero wears them in. Changes are told as "sigil", with the ids and a
/// `std::map<SigilId, SigilRef>`.
namespace InfoSigil {

/// What its changes are told under.
inline constexpr DataTopic kTopic{"sigil"};

using proto::sigilInfo;

void init();
/// Forgets the shop's goods, so that the next visit asks for them.
void clearOnReconnect();
/// Loads page by page. After a failure the earlier pages stay.
void query(OnSuccess onSuccess = {}, OnError onFailure = {});
void sync(const proto::sigil_sync& push);
void syncRemove(const proto::sigil_sync_remove& push);

SigilRef getInfo(SigilId id);
int getQuality(const sigilInfo& sigil);
HeroRef getEquipedHero(const sigilInfo& sigil);
/// Whether the hero's job can carry sigils.
bool checkHeroOpen(const proto::heroInfo& hero);

struct Position {
    int type = 0;
    /// Of "sigil_set".
    Row csv;
    SigilRef info = {};
    int color = 0;
    bool locked = false;
};

struct Board {
    /// Those in open positions, in their order.
    std::vector<SigilRef> sigils;
    /// Only for display: the open positions, and up to two locked ones.
    std::vector<Position> positions;
    /// Of "sigil_set"; absent while no position is open.
    Row lastOpen;
};

/// With `isCopy`, or for a hero that carries its own `sigils`, the player's are not looked at.
Board getSigilList(const proto::heroInfo& hero, bool isDisplay = false, bool isCopy = false);
/// The colours that the player chose, by position.
std::map<int, int> getColorMap(const proto::heroInfo& hero);
/// Whether the sigil's colour is that of its position on `hero`, or else on its wearer.
bool checkEcho(const sigilInfo& sigil, const proto::heroInfo* hero = nullptr);

std::int64_t getScore(const sigilInfo& sigil);
/// Between these two, each sigil's score is worked out once.
void buffScoreStart();
void buffScoreOver();

/// For previews: at the highest equipment level of the player's depth, or the lowest.
sigilInfo getSampleSigil(int baseID, bool isMinLevel = false);

GearCount count(bool notEquiped = false);
std::vector<SigilRef> getIsnew();
/// The finds of the current run, which can still be lost.
std::vector<SigilRef> getUnsaved();
/// The sigils on no hero. Without an order: by quality, level, score, kind and id.
std::vector<rewardInfo> getWareList(const RewardFilter& filter = {}, const RewardOrder& order = {});

// The changed records come by push, before the reply.
void equipon(SigilId sigilID, HeroId heroID, int pos, OnSuccess onSuccess = {}, OnError onFailure = {});
void equipoff(SigilId sigilID, OnSuccess onSuccess = {}, OnError onFailure = {});
/// Switches the lock.
void lock(SigilId sigilID, OnReply<proto::sigil_lock> onSuccess = {}, OnError onFailure = {});
/// The reply names the sigil that was made of these.
void fusion(std::vector<SigilId> ids, OnReply<proto::sigil_fusion> onSuccess = {}, OnError onFailure = {});
/// Takes off the sigils whose position has closed, and says so.
void autoOff();

/// The sigil shop. A good that is sold out stays on the shelf, after the others, when its row restocks.
ShopProvider& shop();

}
