// The rings of what the party meets in a run.
#include "model/bag/info_bag.h"
#include "model/dungeon/dungeon_lifecycle.h"
#include "model/dungeon/dungeon_maps.h"
#include "model/dungeon/dungeon_services.h"
#include "model/dungeon/dungeon_where.h"
#include "model/params/info_params.h"
#include "net/err_code.h"
#include "runtime/cache_data.h"
#include "runtime/csv_parser.h"
#include "runtime/game_config.h"
#include "runtime/localization.h"
#include "runtime/misc_config.h"
#include "runtime/ta_helper.h"
#include "ui/pop_notice.h"
#include "view/chance/chance_utils.h"
#include "view/dungeon/frame_dungeon_result.h"
#include "view/dust/frame_dust_next.h"
#include "view/ring/ring_parts.h"
#include "world/map/map_event_manager.h"
#include "world/unit/monster.h"
#include "world/unit/player.h"

namespace Rings {
namespace {

using engine::TouchPhase;
namespace ChanceType = InfoDungeon::ChanceType;

// Reads the event anew at each call, so a handler that calls it at the tap sees the present value
// and not the one from when the ring was built.
int finOf(Owner npc) {
    return InfoDungeon::getEventInfo(npc->eventData->index)->fin;
}

bool needsHolding(Owner npc) {
    return npc->data.number("read_time") > 0;
}

NAV_base::Read readOf(Owner chance, Action onComplete) {
    const Row& row = chance->data;
    return {row.text("read_msg"), row.text("read_sfx"), row.text("read_over_sfx"), std::move(onComplete)};
}

void showDescription(const Ring& ring, Owner npc) {
    if (npc->data.isSet("show_desc")) ring->addButtonInfo(1, npc->data.text("show_desc"));
}

// ---- Buttons that a lone object and a member of a stack share

/// What the first shrine's lesson frames: the button of that shrine, not whichever button its ring shows first.
constexpr const char* kLessonButton = "shrine_button";

// Wires a shrine's button as a tap or a hold. `member` is the shrine's place in a stack and stays
// empty for a lone shrine; it is only passed on to openShrine.
void wireShrine(const Ring& ring, int index, Owner shrine, std::optional<int> member = {}) {
    const auto open = [shrine, member] { shrine->openShrine(member); };
    // The name is given once per ring: in a stack with two such shrines the first one wired keeps
    // it, and the second is left without.
    if (shrine->hasShrineLesson() && !ring->getMember(kLessonButton)) {
        ring->expose(kLessonButton, ring->component(fmt::format("button_{}", index)));
        // The lesson looks for its button from the next frame on, when the HUD holds the ring.
        shrine->armShrineLesson();
    }
    if (!needsHolding(shrine)) {
        return ring->setAction(index, [shrine, open] {
            facePlayerTo(*shrine);
            open();
        });
    }
    ring->openTouch(index, [=](TouchPhase event) {
        if (event == TouchPhase::Began) facePlayerTo(*shrine);
        // A shrine's sounds come from the common configuration and not from its row, which is why
        // readOf is not used here.
        ring->onRead(event, shrine,
                     {shrine->data.text("read_msg"), MiscConfig::sfx_shrine_read, MiscConfig::sfx_shrine_active, open});
    });
}

/// Only its first opening takes a hold.
void wireChest(const Ring& ring, int index, Owner chest) {
    // Settled when the ring is built. A chest that wants a hold and has fin 0 gets both handlers,
    // and fin then decides which of them acts; any other chest gets only the tap.
    const bool reads = needsHolding(chest) && finOf(chest) == 0;
    ring->setAction(index, [chest, reads] {
        // While fin is 0 the tap stands back, since the hold does the opening. Once fin is 1 the
        // same button opens by a tap, without a new ring. At 2 it does nothing.
        if (reads && finOf(chest) != 1) return;
        facePlayerTo(*chest);
        chest->openChance();
    });
    if (!reads) return;
    ring->openTouch(index, [ring, chest](TouchPhase event) {
        if (event == TouchPhase::Began) {
            // Only the start of a touch is refused. Later phases still reach onRead, so a hold
            // under way can come to its end although fin has changed meanwhile.
            if (finOf(chest) != 0) return;
            facePlayerTo(*chest);
        }
        ring->onRead(event, chest, readOf(chest, [chest] { chest->openChance(); }));
    });
}

void wireChance(const Ring& ring, int index, Owner chance) {
    const int type = chance->data.integer("type");
    if (type == ChanceType::TRAPPED_CHEST || type == ChanceType::GUARDED_CHEST) return wireChest(ring, index, chance);
    const auto open = [chance] { chance->openChance(); };
    if (!needsHolding(chance)) return ring->setAction(index, open);
    ring->openTouch(index, [=](TouchPhase event) {
        // The check runs at the start of the touch only, as the other phases skip it by short
        // circuit. An object that cannot be used is refused before the hold, and its alert does
        // not come up again in every phase.
        if (event != TouchPhase::Began || chance->checkChance()) ring->onRead(event, chance, readOf(chance, open));
    });
}

void wireMember(const Ring& ring, int index, Owner member) {
    const bool isShrine = member->npcType == Npc::TYPE::SHRINE;
    const std::string& caption = member->eventsetButtonName;
    // The caption given by the stack wins over the row's own text, which is "name" for a shrine
    // and "nav_text" for the others.
    ring->setButtonName(index, caption.empty() ? member->data.text(isShrine ? "name" : "nav_text") : caption);
    // The index goes in twice, as the button to wire and as the member's place in the stack. Both
    // count from 1.
    if (isShrine) wireShrine(ring, index, member, index);
    if (member->npcType == Npc::TYPE::GATHER) ring->setAction(index, [member, index] { member->openGather(index); });
    if (member->npcType == Npc::TYPE::CHANCE) wireChance(ring, index, member);
}

// ---- The gladiator

/// The champion speaks for as long as the ring is open.
Ring openChampionRing(Owner champion, const std::string& uiName) {
    // Made first: the ring that it replaces takes the last speech away.
    const Ring ring = openRing(champion, uiName);
    // The speech is chosen by the champion's fin, so it can differ after each win. Without a row
    // or a text the champion stays silent.
    const Row state = CacheData::chance_getGladiator(champion->data.id(), finOf(champion));
    if (state && state.isSet("text")) champion->say(state.text("text"));
    ring->onClose = [champion] { champion->removeSay(); };
    return ring;
}

void fight(Owner champion, int wins) {
    // The hold takes time, and the champion may be cleaned up before it ends. The limit is tested
    // here too, although NAV_gladiator hides the button once it is reached.
    if (champion->isCleanedUp() || wins >= GameConfig::gladiator_max) return;
    champion->removeSay();
    InfoDungeon::removeBlood(champion->eventData->index);
    ChanceUtils::gladiatorBattle(champion, rescanNear);
}

// Ends the challenge and opens the prize.
void claimPrize(Owner champion) {
    constexpr int kStopFighting = 2;
    // Copied before the request, so that the reply does not have to go through eventData.
    const int event = champion->eventData->index;
    InfoDungeon::getChance(champion, event, Value::object({{"type", kStopFighting}}), [champion, event] {
        // Looked up only after the request has succeeded. Without a prize the ring is still
        // renewed.
        if (const auto prize = InfoDungeon::getFinalRelic(event)) {
            champion->openRelic(event, static_cast<int>(prize->index));
        }
        rescanNear();
    });
}

// ---- Ways out

bool isGap(Owner relic) {
    const auto id = InfoDungeon::getRelicID(relic->eventIndex, relic->relicIndex);
    // A relic without an id gives an empty row and so does not count as a gap.
    const Row row = id ? CsvParser::getCsvData("relic", *id) : Row();
    return row && row.integer("type") == Npc::RELIC_TYPE::GAP;
}

/// What a confirmation sends; it gets what to call if its request fails.
using Send = Callback<void(const OnError&)>;

/// `atTap` tells, when the player taps, what the confirmation will send. Until a request fails, further confirmations
/// send nothing.
Action askOnce(const std::string& question, const Callback<Send()>& atTap) {
    // The lock is one shared flag for all notices that this action opens. If two of them are
    // confirmed, the first sends and the second finds the flag set.
    return [question, atTap, requestLock = make<bool>(false)] {
        // atTap() runs here, while the notice is being opened, so what it captures is the state at
        // the tap and not at the confirmation.
        const auto confirm = [send = atTap(), requestLock] {
            // Only a failure clears the flag. After a success it stays set, and this ring sends
            // nothing more.
            if (!std::exchange(*requestLock, true)) send([requestLock] { *requestLock = false; });
        };
        POP_notice::open(question, {.confirmFunc = confirm});
    };
}

/// `inPrepare`: whether the party stood in a season run's preparation when the player asked.
void goHome(int eventIndex, bool inPrepare, const OnError& onFailure) {
    constexpr int kAnalyticsStep = 12600;
    TaHelper::taGuideDetail(kAnalyticsStep);
    // Leaving from the preparation goes straight to the camp, with no result screen and no record
    // of the bag.
    if (inPrepare) return InfoDungeon::goHome(eventIndex, [] { InfoDungeon::enterCamp(); }, onFailure);
    // Saved before the request, which may change the bag, and cleared only after the result screen
    // has been opened.
    InfoBag::saveBagItemInfo();
    const auto showResult = [](const proto::dungeonResult& result) {
        FRAME_dungeon_result::open(result, FRAME_dungeon_result::OPEN_TYPE::EXIT);
        InfoBag::clearBagItemInfo();
    };
    InfoDungeon::goHome(eventIndex, showResult, onFailure);
}

}

Ring NAV_chance(Owner npc) {
    const Ring ring = openRing(npc, "nav_chance");
    ring->setButtonName(1, npc->data.text("nav_text"));
    showDescription(ring, npc);
    wireChance(ring, 1, npc);
    return ring;
}

Ring NAV_dust_next(Owner npc) {
    const Ring ring = openRing(npc, "nav_dust_next");
    ring->setAction(1, [npc] {
        // Outside a season run, or without an event, the tap does nothing. A boss that still lives
        // gives a message instead.
        if (!InfoDungeon::inDust() || !npc->eventData) return;
        if (!MapEventManager::checkBossKilled()) return ErrCode::onErr("abyss_next_monster_clear");
        FRAME_dust_next::open(npc->eventData->index);
    });
    return ring;
}

Ring NAV_eventset(Owner npc) {
    // Built directly and not through openRing, because it sets the oneFace option.
    const auto ring = make<NAV_base>(npc, "nav_eventset", NAV_base::Options{.oneFace = true});
    const auto& npcStack = npc->eventsetArr;
    for (int index = 1; index <= ring->countButtons(); ++index) {
        // Buttons count from 1 and the stack from 0, so button 3 belongs to npcStack[2]. A button
        // beyond the stack, or one whose member is gone, gets null and is hidden. The members
        // behind it do not move up, so a button's number stays the member's place.
        const auto member = index <= std::ssize(npcStack) ? npcStack[index - 1].lock() : nullptr;
        const bool isUsable = member && member->checkEventsetIndex();
        ring->setButtonVisible(index, isUsable);
        if (isUsable) wireMember(ring, index, member);
    }
    std::vector<Ref<Unit>> owners;
    // Members that are gone stay in the list as null, which keeps each owner at the position of
    // its button.
    for (const Weak<Npc>& member : npcStack) owners.push_back(member.lock());
    ring->matchPlacesTo(owners);
    return ring;
}

Ring NAV_gap_exit(Owner npc) {
    const auto leave = [npc]() -> Send {
        return [npc](const OnError& onFailure) {
            // Tested at the confirmation, since the exit may be cleaned up while the notice is
            // open.
            if (!npc->isCleanedUp()) InfoDungeon::exitGap(npc->eventData->index, onFailure);
        };
    };
    return openRing(npc, "nav_gap_exit", {askOnce(getSrcText("离开后无法再次进入，是否继续？"), leave)});
}

Ring NAV_gather(Owner npc) {
    const Ring ring = openRing(npc, "nav_gather", {[npc] { npc->openGather(); }});
    ring->setButtonName(1, npc->data.text("nav_text"));
    return ring;
}

Ring NAV_gladiator(Owner npc) {
    const Ring ring = openChampionRing(npc, "nav_gladiator");
    const int wins = finOf(npc);
    ring->setButtonName(1, wins == 0 ? getSrcText("接受挑战") : getSrcText("继续挑战"));
    // With no wins only the challenge shows, from the first win on both buttons do, and at
    // gladiator_max only the prize is left.
    ring->setButtonVisible(1, wins < GameConfig::gladiator_max);
    ring->setButtonVisible(2, wins > 0);
    ring->setAction(2, [npc] { claimPrize(npc); });
    if (!needsHolding(npc)) return ring;
    ring->openTouch(1, [ring, npc](TouchPhase event) {
        // The wins are read during the touch and not when the ring is built, and fight receives
        // them as a fixed number.
        ring->onRead(event, npc, readOf(npc, [npc, winsNow = finOf(npc)] { fight(npc, winsNow); }));
    });
    return ring;
}

Ring NAV_gladiator_relic(Owner npc, int relicIndex) {
    const Ring ring = openChampionRing(npc, "nav_gladiator_relic");
    ring->setAction(1, [npc, relicIndex] { npc->openRelic(npc->eventData->index, relicIndex); });
    return ring;
}

Ring NAV_monster(const Ref<Monster>& monster) {
    const Ring ring = openRing(monster, "nav_monster");
    ring->setButtonName(1, monster->data.text("negative_text", getSrcText("偷袭")));
    // The player is looked up at the tap, so the ring holds no reference to one.
    ring->setAction(1, [monster] { monster->checkBattle(Player::current.lock(), true); });
    return ring;
}

Ring NAV_relic(Owner npc) {
    const Ring ring = openRing(npc, "nav_relic");
    if (isGap(npc)) ring->setButtonName(1, getSrcText("进入暗影"));
    ring->setAction(1, [npc] {
        // Asked at the tap, so a changed parameter counts at once. Relics of other types skip this
        // test and open directly.
        if (isGap(npc) && InfoParams::getValue("dungeon_gap") != 1) return ErrCode::onErr("gap_not_open");
        npc->openRelic();
    });
    return ring;
}

Ring NAV_shrine(Owner npc) {
    const Ring ring = openRing(npc, "nav_shrine");
    ring->setButtonName(1, npc->data.text("name"));
    showDescription(ring, npc);
    // No member index is passed, which tells openShrine that this shrine stands alone.
    wireShrine(ring, 1, npc);
    return ring;
}

Ring NAV_teleport(Owner npc) {
    const auto leave = [npc]() -> Send {
        // inPrepare is fixed at the tap. If the preparation ends while the question is on screen,
        // the party still leaves in the way that was asked about. The event index is read only
        // when the request is sent.
        return [npc, inPrepare = InfoDungeon::inDustPrepare()](const OnError& onFailure) {
            goHome(npc->eventData->index, inPrepare, onFailure);
        };
    };
    return openRing(npc, "nav_teleport", {askOnce(getSrcText("返回营地？"), leave)});
}

}
