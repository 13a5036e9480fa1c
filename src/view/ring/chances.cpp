// What each kind of chance object does when it is used.
#include "model/book/info_book.h"
#include "model/dungeon/dungeon_maps.h"
#include "model/dungeon/dungeon_party.h"
#include "model/dungeon/dungeon_services.h"
#include "model/dungeon/dungeon_where.h"
#include "model/furnace/info_furnace.h"
#include "model/item/info_item.h"
#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "runtime/looper.h"
#include "runtime/ta_helper.h"
#include "ui/alert.h"
#include "view/chance/chance_screens.h"
#include "view/chance/chance_utils.h"
#include "view/common/pop_reward.h"
#include "view/dungeon/frame_relic_get.h"
#include "view/naraka/frame_naraka_gate.h"
#include "view/ring/nav_util.h"
#include "view/ring/ring_parts.h"
#include "world/clip/drop_item.h"
#include "world/clip/unit_effect.h"
#include "world/map/map_effect.h"
#include "world/story/pop_aside.h"
#include "world/story/pop_dialog.h"
#include "world/unit/team_manager.h"

namespace NavUtil {
namespace {

using Rings::Action;
using Rings::Owner;
namespace Type = InfoDungeon::ChanceType;

// Sends the object's own event index. Whatever must wait until the request has succeeded belongs
// in onSuccess; code placed after a call to claim does not wait for the reply. The callback comes
// before the parameters here, the other way round than in getChance.
void claim(Owner npc, InfoDungeon::OnChance onSuccess = {}, const Value& params = {}) {
    InfoDungeon::getChance(npc, npc->eventData->index, params, std::move(onSuccess));
}

/// Shows the object as used, and closes or renews its ring.
Action requestOver(Owner npc) {
    // Returns an action instead of acting at once, so that it can be handed to a screen or a
    // request. Callers that are already inside a reply run it on the spot with a second pair of
    // brackets.
    return [npc] {
        npc->refreshOpened(true);
        Rings::rescanNear();
    };
}

bool isMineFree() {
    const Row dungeon = InfoDungeon::getDungeonCSV().run;
    // Outside a run, or in a run without a mine_index, the answer is no. A record of 0 leaves the
    // mine free, and a record of 1 closes it.
    return dungeon && dungeon.isSet("mine_index") && InfoFurnace::getMineRecord(dungeon.integer("mine_index")) <= 0;
}

// Draws the healing only and writes no hp. The amount is value1 percent of the hero's hp attribute
// plus value2, rounded down: 1255 hp with 10 and 5 gives 130.5, shown as 130.
void showHealing(const Row& chance) {
    for (const auto& hero : TeamManager::getTeam()) {
        const double amount = std::floor(hero->attrs["hp"] * chance.number("value1") / 100 + chance.number("value2"));
        // Heroes without hp left are passed over, and so is an amount that rounds down to 0.
        if (hero->battleData.hp <= 0 || amount <= 0) continue;
        if (chance.isSet("hero_effect")) hero->getEffectGen()->castEffect(chance.text("hero_effect"));
        hero->jumpWord(fmt::format("{:.0f}", amount), "font_heal_");
    }
}

void heal(Owner npc) {
    constexpr double kQuakeSeconds = 0.5;
    constexpr double kQuake = 10;
    claim(npc, [npc] {
        showHealing(npc->data);
        npc->runAfter(kQuakeSeconds, [] { MapEffect::quake(kQuake); });
        requestOver(npc)();
    });
}

// Needs a page to be available, since value() throws on an empty result. openChance sees to this
// by running checkChance first, which refuses a book when getRandomID has nothing.
void readPage(Owner npc) {
    const InfoBook::Page page = InfoBook::getRandomID().value();
    const auto narrate = [npc, page] {
        const std::string text = CsvParser::getCsvData("books_catalog", page.base_id).text("aside_text");
        POP_aside::openText(text, {}, [npc] { npc->leaveNearList(); });
    };
    // The page is drawn once and used for both the request and the narration, so the text that is
    // told belongs to the page that was claimed.
    claim(npc, narrate, Value::object({{"base_id", page.base_id}, {"id", page.id}}));
}

// The object's own dialog wins over its group. A group also needs a current stage to choose from;
// without one the result is empty, and talk claims at once.
std::optional<std::string> dialogOf(const Row& chance) {
    if (chance.isSet("dialog")) return chance.text("dialog");
    const Row stage = InfoDungeon::getStageCSV();
    if (!chance.isSet("dialog_group") || !stage) return {};
    return Npc::getStageDialog(chance.text("dialog_group"), stage.integer("index"));
}

void talk(Owner npc) {
    const auto finish = [npc] { claim(npc, requestOver(npc)); };
    const auto dialog = dialogOf(npc->data);
    if (!dialog) return finish();
    POP_dialog::open(*dialog, finish);
}

// Two callbacks with different jobs: onTaken changes the chest, while onClose comes from openLid
// and is only handed through to the screen.
void showLoot(Owner chest, const proto::eventLoot& loot, const Action& onClose) {
    chest->castRowEffect("open_effect");
    const FRAME_relic_get::Source source{.type = FRAME_relic_get::TYPE::CHANCE,
                                         .npc = chest,
                                         .eventIndex = chest->eventData->index,
                                         .eventsetIndex = chest->eventsetIndex};
    const auto onTaken = [chest] {
        chest->leaveNearList();
        chest->refreshOpened();
    };
    FRAME_relic_get::open(source, loot, onTaken, onClose);
}

void liftLid(Owner chest, const proto::eventLoot& loot, bool isFirst) {
    constexpr double kLidFrames = 25;
    constexpr double kTrapFrames = 60;
    const auto lootStep = [=](const Action& onClose) {
        // The trap plays on the first opening only, and then the loot waits for kTrapFrames. The
        // captures by value copy the loot, so it outlives the reference that was passed in.
        if (!isFirst || !chest->data.isSet("trap_effect")) return showLoot(chest, loot, onClose);
        chest->castRowEffect("trap_effect");
        Looper::setTimeout([=] { showLoot(chest, loot, onClose); }, kTrapFrames, chest.get());
    };
    const double frames = chest->data.isSet("chest_open_time") ? chest->data.number("chest_open_time") : kLidFrames;
    chest->openLid(frames, lootStep, [chest] {
        // Releases the lock that openChest took when the reply came. Until then further taps on
        // the chest are ignored.
        chest->getGatherLock = false;
        chest->refreshOpened();
    });
}

// The event's fin decides: 0 is a first opening with trap and words, 1 opens again without them,
// and 2 or more does nothing.
void openChest(Owner chest) {
    constexpr int kEmptied = 2;
    constexpr double kTrapHeroDelay = 45;
    constexpr int kLookInside = 1;
    const int fin = InfoDungeon::getEventInfo(chest->eventData->index)->fin;
    if (fin >= kEmptied || chest->getGatherLock) return;
    InfoDungeon::setTrapHeroDelay(kTrapHeroDelay);
    // isFirst is fixed before the request goes out, because fin may have changed by the time the
    // reply arrives.
    const auto onOpened = [chest, isFirst = fin == 0](const proto::chanceResult& reply) {
        // Tests and takes the lock in one step. Two quick taps can both send a request, and the
        // second reply then finds the lock taken and is dropped. As the lock is taken only here, a
        // failed request leaves the chest usable.
        if (std::exchange(chest->getGatherLock, true)) return;
        // The loot is copied out of the reply, which may be gone by the time the spoken text ends
        // and the lid is lifted.
        const auto lift = [=, loot = FRAME_relic_get::lootOf(reply)] { liftLid(chest, loot, isFirst); };
        const Row& row = chest->data;
        if (!isFirst || row.integer("type") != Type::GUARDED_CHEST || !row.isSet("value4")) return lift();
        POP_aside::open(row.text("value4"), lift);
    };
    claim(chest, onOpened, Value::object({{"type", kLookInside}}));
}

void takeEgg(Owner npc) {
    constexpr int kAnalyticsStep = 12500;
    TaHelper::taGuideDetail(kAnalyticsStep);
    claim(npc, [npc] {
        requestOver(npc)();
        notify::dispatch(TeamManager::kRefreshPet);
        // The egg on display comes from the configuration, always one piece, and not from the
        // reply.
        const int egg = CsvParser::getConfig("guide_pet_item").integer();
        POP_reward::open({{DropType::ITEM, ItemCount{egg, 1}}}, {}, getSrcText("获得宠物蛋？"));
    });
}

void takeRune(Owner npc) {
    claim(npc, [npc] {
        // The exchange empties runeItem as it reads it, so a rune can fly off only once. With no
        // rune there, the object is still marked as used.
        if (const auto rune = std::exchange(npc->runeItem, {})) rune->flyToBag();
        requestOver(npc)();
    });
}

void openNarakaGate(Owner npc) {
    FRAME_naraka_gate::open(npc);
}

}

// More than a silent test: it holds the player and may open an alert. The cost is tested first,
// for each kind of object, so a mine or a book that cannot be paid for is refused with the missing
// item's name.
bool checkChance(const Ref<Npc>& npc) {
    if (npc->npcType != Npc::TYPE::CHANCE) return false;
    npc->holdPlayer();
    const Row& chance = npc->data;
    if (const auto cost = InfoItem::checkCost(itemCounts(chance, "cost_id_", "cost_num_")); !cost) {
        Alert::open(getSrcText("缺少 ") + cost.lackText);
        return false;
    }
    if (chance.integer("type") == Type::MINE) return isMineFree();
    if (chance.integer("type") != Type::BOOK || InfoBook::getRandomID()) return true;
    if (chance.isSet("fail_msg")) Alert::open(chance.text("fail_msg"));
    return false;
}

void openChance(const Ref<Npc>& npc) {
    // Tested here even if a caller has already done so, since readPage relies on it.
    if (!checkChance(npc)) return;
    switch (npc->data.integer("type")) {
    case Type::BIND: return FRAME_equip_save::open(npc, requestOver(npc));
    case Type::DELIVER: return FRAME_chance_deliver::open(npc, requestOver(npc));
    case 3: // These three are only scenery.
    case 4:
    case 5: return;
    case Type::HEAL: return heal(npc);
    case Type::MINE: return ChanceUtils::furnaceBattle(npc, requestOver(npc));
    case Type::REFORGE: return FRAME_chance_forge::open(npc, requestOver(npc));
    case Type::BOOK: return readPage(npc);
    case Type::EQUIP_SHOP: return ChanceUtils::openEquipShop(npc, npc->eventData->index);
    case Type::DIALOG: return talk(npc);
    case Type::TRAPPED_CHEST:
    case Type::GUARDED_CHEST: return openChest(npc);
    case Type::NARAKA_GATE: return openNarakaGate(npc);
    case Type::GUIDE_PET: return takeEgg(npc);
    case Type::RUNE: return takeRune(npc);
    // A kind without a case of its own is claimed with no callback, so nothing here marks it as
    // used or renews the ring.
    default: return claim(npc);
    }
}

}
