#pragma once

#include "base/callback.h"
#include "base/ref.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class Npc;
class Row;
class UILayout;
class Value;
struct CostEntry;
struct TitleUnion;
struct rewardInfo;
namespace engine {
class Node;
struct Rect;
}
namespace proto {
struct eventLoot;
struct heroInfo;
struct petInfo;
struct serverReward;
struct arena_check_season_reply;
struct coreWeekRecord;
struct dust_next_reply;
struct dust_check_season_reply;
}

/// The screens and pop-ups that the lower layers open, and the widgets that they borrow. Answered by view/, in
/// view/ports/screens.cpp.
namespace ports {

// ---- Notes and details

void showToast(const std::string& text);
/// A line of the sheet "notify" in the newest column of notices, for `seconds`, its placeholders filled by `replace`.
void addNotice(int noticeID, int seconds, std::vector<std::string> replace);
void openItemDetail(int baseId);
/// The detail pop-up of the entry's kind, if it has one.
void openRewardDetail(const rewardInfo& entry);
void openPreciousPopup(std::int64_t itemId, Callback<void()> onClose);

// ---- Rewards and arrivals

/// The reward pop-up. `title` is a source text.
void openRewards(const std::vector<rewardInfo>& rewards, const std::string& title = {}, Callback<void()> onClose = {});
void openServerRewards(const std::vector<proto::serverReward>& rewards, const std::string& title);
void openNewHeroPopUp(const Ref<const proto::heroInfo>& hero, Callback<void()> onClose);
void openNewPetPopUp(const Ref<const proto::petInfo>& pet);

// ---- Hint chains

void openHint(const std::string& id, Callback<void()> onClose = {}, const std::vector<int>& pointerReplace = {});
/// Counts the chain from that hint on as seen.
void reportHint(const std::string& id);
/// Counts the rest of the open chain as seen, and closes it without its completion.
void skipOpenHint();
void closeHint();
/// Whether a story script or a tutorial hint is running.
bool isStoryOpening();
bool isDialogOpening();

// ---- The login

/// `waitTime` is in milliseconds. `onAdmitted` gets the centre server's answer to the login.
void openLoginQueue(const std::string& waitKey, double waitTime, Callback<void(const Value&)> onAdmitted,
                    Callback<void()> onReset);
void openRegisterClosed();
/// While it is set, a closed connection shows no overlay.
void setInLogout(bool inLogout);

// ---- The map's objects

/// Lets the player choose what goes into the bag. `onTaken` runs when the server has accepted that, and `onClose`
/// however the screen closes.
struct Loot {
    Ref<Npc> object;
    int eventIndex = 0;
    std::optional<int> eventsetIndex;
    std::optional<int> relicIndex; ///< absent for a gathering point
};
void openLootScreen(const Loot& loot, const proto::eventLoot& contents, Callback<void()> onTaken,
                    Callback<void()> onClose);
bool checkChance(const Ref<Npc>& object);
void openChance(const Ref<Npc>& object);
void openPlugInChange(int tag, int itemID, int preItemID);
void openDustNext(int eventIndex);
/// The floor's rewards before the next floor; `onClose` goes on into it.
void openDustNextReward(const proto::dust_next_reply& reply, Callback<void()> onClose);
/// The settlement of a finished season; `onClose` runs when its own button closes it.
void openDustSeasonReward(int dustID, const proto::dust_check_season_reply& reply, Callback<void()> onClose);
/// The game of one cast at the spot where the party stands: with the rod in use, or with the chosen net.
void openFishing(bool isNet);

// ---- Battles

/// The banner: of the time to survive for the win type 1, and else by the class.
void openBattleStart(int maxClass, int winType, double winParam);
/// The defeat screen of an online stage, or that of a dungeon.
void openDefeat(bool isOnline, Callback<void()> onClose);

// ---- The arena

/// The season pop-up, with the check's reply as what stood before the new season.
void openArenaSeason(const proto::arena_check_season_reply& before);
/// The weekly reward pop-up, over the season pop-up when both open.
void openArenaSeasonReward(const proto::arena_check_season_reply& settlement);
/// The result of an arena fight: its rewards, and the points before it. `onComplete` runs when it closes.
void openArenaOver(bool isWin, const std::vector<proto::serverReward>& rewards, int points,
                   Callback<void()> onComplete);

// ---- The weekly wave challenge

/// The pick of one of the offered rows of "core_wave_reward"; it closes only with a pick, which it hands on.
void openCoreReward(const std::vector<Row>& offered, Callback<void(const Row&)> onPick);
/// The result of a run: of this run, and the week's best.
void openCoreOver(const proto::coreWeekRecord& record);

// ---- Widgets

struct CostRow {
    /// The list's own default when absent.
    std::optional<double> cellWidth;
    bool detailDisabled = false;
};
/// Puts a horizontal cost list with these entries on the layout's flag.
void placeCostList(UILayout& layout, const std::string& flagName, const std::vector<CostEntry>& costs, CostRow row);
/// The guild's flag beside a hero's title.
Ref<engine::Node> makeUnionFlag(const engine::Rect& box, const TitleUnion& guild);
/// Adds the tip to a curtain that leads into the abyss or out of it. The seed picks the tip.
void addAbyssHint(engine::Node& curtain, int seed);

}
