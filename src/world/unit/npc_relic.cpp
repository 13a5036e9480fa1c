// The relics that a cleared event leaves behind, and the heroes who wait to be hired.
#include "base/error.h"
#include "model/drop/reward_info.h"
#include "model/dungeon/dungeon_events.h"
#include "model/dungeon/dungeon_maps.h"
#include "model/dungeon/dungeon_services.h"
#include "model/guide/info_guide.h"
#include "proto/dungeon.h"
#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "runtime/notify.h"
#include "runtime/ports/map_scene.h"
#include "runtime/ports/screens.h"
#include "runtime/sheet_util.h"
#include "runtime/string_util.h"
#include "runtime/time.h"
#include "ui/pop_notice.h"
#include "world/clip/unit_effect.h"
#include "world/map/map_frame_manager.h"
#include "world/map/map_point.h"
#include "world/story/drama_manager.h"
#include "world/story/pop_dialog.h"
#include "world/unit/npc.h"
#include "world/unit/player.h"
#include "world/unit/team_manager.h"

#include <cmath>
#include <numbers>

namespace {

using std::numbers::pi;

namespace Guide {
enum : int { kTrophy = 2, kBlood = 3 };
}

/// With so many seconds left, a relic blinks fast and slowly.
constexpr double kLastSeconds = 10;
constexpr double kWarningSeconds = 30;
constexpr double kTrophyLidFrames = 18;
constexpr double kVanishFrames = 30;
constexpr double kBloodRise = 48;

constexpr int kHeroAvatarCells = 5;
const std::string kHireLock = "hire_hero";

/// The server draws the same cells in the same order.
Row drawHeroLook(const Row& templete, const MapEvent& event) {
    Random random(event.seed);
    const auto draw = [&](const char* column) { return SheetUtil::getString(templete[column], random).value_or(""); };
    // The result is thrown away, but the draw must stay: it can move the generator on, and without
    // it the hero, gender, body and hair could come out differently.
    SheetUtil::getNumber(templete["quality"], random);
    const std::string heroID = draw("base_id");
    const std::string gender = draw("gender");
    const std::string body = draw("body");
    const std::string hair = draw("hair");
    draw("affix");

    const Row hero = CsvParser::findCsvData("hero", heroID);
    if (!hero) fail("hero miss id:{}", templete.key());
    const Value info = event.parsedInfo();
    NamedCells look{
        {"model", body}, {"name", info["name"].text()}, {"dialog", info["dialog"].text()}, {"avatar_1", hair}};
    for (int layer = 2; layer <= kHeroAvatarCells; ++layer) {
        const std::string column = fmt::format("avatar_{}", layer);
        // A gender of "1" selects "female", and anything else, an empty draw included, selects
        // "male". The first layer isn't read from the hero's row, because it is the hair drawn
        // above.
        look.emplace_back(column,
                          StringUtil::replaceTag(hero.text(column), {{"gender", gender == "1" ? "female" : "male"}}));
    }
    return hero.with(look);
}

}

void Npc::setRelicID(const TextId& baseId, int ofEvent, int index, std::optional<double> overTime) {
    become(TYPE::RELIC, baseId);
    eventIndex = ofEvent;
    relicIndex = index;
    angle = Unseeded::next() * pi / 2;
    setData(rowOf("relic"));
    refreshBlock();

    // The object may already be counting down for an earlier relic. That loop has to stop before
    // relicOverTime is replaced, since the countdown reads it without checking that it is set.
    MapFrameManager::stopLoop(this, &Npc::relicTimeCountdown);
    relicOverTime = overTime;
    if (overTime) MapFrameManager::startLoop(this, &Npc::relicTimeCountdown);

    const int relicType = data.integer("type");
    // During the opening drama the blood guide is skipped, whereas the trophy guide below is put
    // off until the drama is over.
    if (relicType == RELIC_TYPE::BLOOD && !DramaManager::opening && InfoGuide::getFreeRecord(Guide::kBlood) == 0) {
        return watchForGuide(Guide::kBlood);
    }
    if (relicType != RELIC_TYPE::TROPHY || InfoGuide::getFreeRecord(Guide::kTrophy) != 0) return;
    if (!DramaManager::opening) return watchForGuide(Guide::kTrophy);
    // Once the drama ends, the guide is watched for and then checked straight away.
    notify::safeRegisterOnce(this, DramaManager::kOver, [this] {
        watchForGuide(Guide::kTrophy);
        checkGuideFree_();
    });
}

// The opacity depends only on the seconds left. Up to 30 seconds it swings between 102 and 255
// once a second, and up to 10 seconds between 51 and 255 every 0.4 seconds. At exactly 30 and at
// exactly 10 both cosines are 1, so the blinking starts and speeds up at full opacity without a
// jump.
void Npc::relicTimeCountdown() {
    const double left = *relicOverTime - Time::now();
    if (left <= 0) {
        relicDestroy();
    } else if (left <= kLastSeconds) {
        setOpacity((0.6 + 0.4 * std::cos(5 * pi * left)) * 255);
    } else if (left <= kWarningSeconds) {
        setOpacity((0.7 + 0.3 * std::cos(2 * pi * left)) * 255);
    }
}

// The relic's id is looked up before getRelicLock is set, so an unknown relic returns with nothing
// to undo.
void Npc::openRelic(int ofEvent, int index) {
    if (getRelicLock) return;
    if (data.integer("auto_pick") != 1) holdPlayer();
    const std::optional<int> relicID = InfoDungeon::getRelicID(ofEvent, index);
    if (!relicID) return;
    const int relicType = CsvParser::getCsvData("relic", *relicID).integer("type");
    // Other relics leave the near list before the request and are put back if it doesn't go
    // through. A trophy stays listed until its loot is taken, because its screen can be closed
    // with the loot still inside.
    if (relicType != RELIC_TYPE::TROPHY) leaveNearList();
    getRelicLock = true;
    castRowEffect("open_effect");
    if (relicType == RELIC_TYPE::TROPHY) return openTrophy(ofEvent, index);

    const auto self = refOf(this);
    const auto onTaken = [self, relicType](const proto::relicTaken& reply) { self->onRelicTaken(relicType, reply); };
    InfoDungeon::getRelic(ofEvent, index, {}, onTaken, [self] {
        self->getRelicLock = false;
        if (Player::current) Player::current->addNearNpc(self);
    });
}

// Fetches the contents, opens the lid and then the screen. Closing the screen returns the trophy
// to "idle" and clears getRelicLock, so it can be opened again if it is still there.
void Npc::openTrophy(int ofEvent, int index) {
    const auto self = refOf(this);
    const auto onTaken = [self] {
        self->leaveNearList();
        // Only an object that is a relic at this moment is destroyed. A gladiator instead loses
        // its effect and has the top map refreshed.
        if (self->npcType == TYPE::RELIC) self->relicDestroy(true);
        if (!self->isGladiator()) return;
        self->clearEffect();
        notify::dispatch(InfoDungeon::kTopMapRefresh);
    };
    const auto showLoot = [=](const proto::eventLoot& contents) {
        const ports::Loot loot{self, ofEvent, {}, index};
        const auto openScreen = [=](const Done& onClose) { ports::openLootScreen(loot, contents, onTaken, onClose); };
        self->openLid(kTrophyLidFrames, openScreen, [self] {
            self->getRelicLock = false;
            self->setAction("idle");
        });
    };
    InfoDungeon::getRelicInfo(ofEvent, index, showLoot, [self] { self->getRelicLock = false; });
}

void Npc::onRelicTaken(int relicType, const proto::relicTaken& reply) {
    const bool isGap = relicType == RELIC_TYPE::GAP;
    // A gap that leads somewhere enters the dungeon at once, and nothing more is done to the relic
    // here.
    if (isGap && InfoDungeon::inGap() && reply.gap_id.has()) return ports::enterDungeon();
    if (isCleanedUp()) return;

    std::vector<rewardInfo> dropList;
    for (const ItemCount& item : itemsOf(reply.ex_data->drop_list)) dropList.push_back({DropType::ITEM, item});
    // With no drops the relic fades at once. Otherwise it opens and stays until the rewards screen
    // calls back, which for two drops can't be before frame 15 + 20 = 35.
    if (dropList.empty()) {
        relicDestroy(true);
    } else if (!isGap) {
        popMultiDrop(dropList, [self = refOf(this)] { self->relicDestroy(true); });
        playChange("open", "opened", true);
    }
    // A gap that leads nowhere but drops something stays in sight, off its tiles.
    removeFromMap();
}

// The countdown must stop first: once the time is up, it would call this again on each tick.
void Npc::relicDestroy(bool animated) {
    MapFrameManager::stopLoop(this, &Npc::relicTimeCountdown);
    // The object is hidden under its own key and taken out of reach, not deleted.
    const auto vanish = [this] {
        leaveNearList();
        setHidden("npc-destroy", true);
        clearLight();
    };
    const int relicType = data.integer("type");
    // A gap, an object already cleaned up and a call without animation skip the fade. Otherwise
    // the relic fades for 30 frames, with blood also rising by 48, and vanish runs when those
    // frames are over.
    if (!animated || relicType == RELIC_TYPE::GAP || isCleanedUp()) return vanish();
    if (relicType == RELIC_TYPE::BLOOD) getEffectGen()->zmove(kVanishFrames, kBloodRise, engine::Ease::OutQuad);
    getEffectGen()->fadeTo(kVanishFrames, 0, engine::Ease::OutQuad);
    MapFrameManager::setTimeout(vanish, kVanishFrames, this);
}

// The event must not be null, since its seed and its info decide how the hero looks.
void Npc::setHeroTempleteID(const TextId& baseId, const MapEventRef& event) {
    become(TYPE::HERO_TEMPLETE, baseId, event);
    setData(drawHeroLook(CsvParser::getCsvData("hero_templete", baseId), *event));
    refreshHeroTemplete();
}

// Other types keep the avatar of Unit. A hero reads avatar_1 to avatar_5 from the row that
// drawHeroLook put together, so setData has to come first, and without a row nothing is changed.
void Npc::updateAvatar() {
    if (npcType != TYPE::HERO_TEMPLETE) return Unit::updateAvatar();
    if (!data || noAvatar) return;
    // A hero's row names its layers directly.
    AvatarNames names;
    for (int avatarLayer = 1; avatarLayer <= kHeroAvatarCells; ++avatarLayer) {
        names[fmt::format("avatar_{}", avatarLayer)] = data.text({"avatar_", avatarLayer});
    }
    wearAvatar(std::move(names));
}

// Called when the hero is set up and again after a hire, so that the hidden flag follows
// isVisible() each time.
void Npc::refreshHeroTemplete() {
    setHidden("npc-hero-templete", !isVisible());
}

void Npc::hireHero() {
    const auto ask = [self = refOf(this)] {
        POP_notice::open(getSrcText("招募这名佣兵吗?"), {.confirmFunc = [self] { self->requestHero(); }});
    };
    // A hero with a dialog speaks first, and the question is handed to the dialog as its callback.
    // Without one the question opens directly.
    if (data.isSet("dialog")) return POP_dialog::open(data.text("dialog"), ask);
    ask();
}

// The player can't change direction from here until release runs: when the request fails, when the
// reply names no hero that TeamManager knows, or when the train has regrouped.
void Npc::requestHero() {
    const auto player = Player::current.lock();
    const Done release = [player] { player->setGoDirectionLocked(kHireLock, false); };
    player->setGoDirectionLocked(kHireLock, true);

    const auto onHired = [self = refOf(this), player, release](const proto::eventCompletion& reply) {
        const auto& heroId = reply.ex_data->hero_id;
        const Ref<Unit> hired = heroId.has() ? TeamManager::getHeroByID(heroId) : nullptr;
        // Without a hero there is no regrouping to call release later, so it is called here. The
        // waiting figure is still refreshed and leaves the near list.
        if (!hired) release();
        self->refreshHeroTemplete();
        self->leaveNearList();
        if (!hired) return;
        // The new member is drawn where the waiting figure stood, before the train regroups, so it
        // sets off from that spot.
        hired->draw(self->x, self->y, true);
        player->regroupTrain(release);
    };
    InfoDungeon::getHeroTemp(eventData->index, onHired, release);
}
