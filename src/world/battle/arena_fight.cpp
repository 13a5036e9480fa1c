/*
 * Runs a fight between two teams so that the same seed and inputs can be played again. The
 * constructor decodes the teams, begin() sets the attribute level and the numbering, initTeams()
 * places the copies, and start() hooks the fight into the battle loop. A live fight turns the
 * events of the first team's heroes into inputs stamped with the battle frame; a replay applies
 * such inputs before the update of the same frame. The periodic buff follows the update in both. A
 * win, a loss and a retreat all end in finish(), which reports once.
 */
#include "world/battle/arena_fight.h"

#include "base/json.h"
#include "model/attr/combat_attr.h"
#include "model/attr/copy_attr.h"
#include "model/hero/info_hero.h"
#include "proto/arena.h"
#include "proto/records/hero.h"
#include "proto/records/pet.h"
#include "runtime/csv_parser.h"
#include "runtime/random.h"
#include "world/battle/war_machine.h"
#include "world/map/map.h"
#include "world/map/map_event_manager.h"
#include "world/map/monster_set.h"
#include "world/unit/hero_copy.h"

#include <fmt/format.h>

#include <cmath>
#include <numbers>

namespace {

constexpr int kFrontLine = 1;
constexpr int kMaxHeroSeed = 65535;
constexpr const char* kCenter = "battle-center";
constexpr const char* kRetreat = "retreat";

/// The slots that a line of so many heroes takes.
std::vector<int> slotsFor(int count) {
    // One hero stands in the middle and two stand at the ends. The default also covers 0, where
    // the slots go unused, and more than 3.
    switch (count) {
    case 1: return {2};
    case 2: return {1, 3};
    default: return {1, 2, 3};
    }
}

// Rounds the mean down: levels 40 and 41 give 40. An empty team gives 1, which also avoids a
// division by zero, and the result is at least 1.
int meanLevel(const TeamCopy& team) {
    if (team.hero.empty()) return 1;
    double sum = 0;
    for (const HeroRef& hero : team.hero) sum += static_cast<double>(*hero->level);
    return std::max(1, static_cast<int>(std::floor(sum / static_cast<double>(team.hero.size()))));
}

std::optional<int> integerOf(const Value& value) {
    if (!value.isNumber()) return std::nullopt;
    return static_cast<int>(value.integer());
}

std::optional<ArenaInput> inputOf(const Value& entry) {
    if (!entry.isObject() || !entry["frame"].isNumber()) return std::nullopt;
    ArenaInput input{.frame = static_cast<int>(entry["frame"].integer())};
    // A retreat concerns the whole side, so it is accepted without a hero.
    if (entry["cmd"].text() == kRetreat) {
        input.retreat = true;
        return input;
    }
    const std::optional<int> hero = integerOf(entry["hero"]);
    if (!hero) return std::nullopt;
    input.hero = *hero;
    input.isAuto = integerOf(entry["auto"]);
    input.switchTo = integerOf(entry["switch"]);
    const Value& target = entry["target"];
    if (target.isObject()) {
        // An index wins over coordinates. If it is present but not a number, the entry has no
        // target, even when x and y are there.
        if (target.has("index")) {
            input.atUnit = integerOf(target["index"]);
        } else if (target["x"].isNumber() && target["y"].isNumber()) {
            input.atPoint = MapPoint{target["x"].number(), target["y"].number()};
        }
    }
    // An entry that names a hero but asks for nothing is dropped.
    if (!input.isAuto && !input.switchTo && !input.atUnit && !input.atPoint) return std::nullopt;
    return input;
}

}

namespace ArenaInputs {

std::vector<ArenaInput> decode(std::string_view text) {
    std::vector<ArenaInput> inputs;
    const std::optional<Value> list = Json::tryDecode(text);
    if (!list || !list->isArray()) return inputs;
    // Entries keep their order and are not sorted here; applyDue() relies on frames that do not
    // decrease.
    for (const Value& entry : list->items()) {
        if (const std::optional<ArenaInput> input = inputOf(entry)) inputs.push_back(*input);
    }
    return inputs;
}

std::string encode(const std::vector<ArenaInput>& inputs) {
    Value list = Value::array();
    for (const ArenaInput& input : inputs) {
        // Only the fields that are set are written, under the keys that inputOf() reads; a change
        // to one side needs the same change in the other.
        Value entry = Value::object({{"frame", input.frame}});
        if (input.retreat) {
            entry.set("cmd", kRetreat);
        } else {
            entry.set("hero", input.hero);
        }
        if (input.isAuto) entry.set("auto", *input.isAuto);
        if (input.switchTo) entry.set("switch", *input.switchTo);
        if (input.atUnit) entry.set("target", Value::object({{"index", *input.atUnit}}));
        if (input.atPoint) entry.set("target", Value::object({{"x", input.atPoint->x}, {"y", input.atPoint->y}}));
        list.push(std::move(entry));
    }
    return Json::encode(list);
}

}

ArenaFight::ArenaFight(bool isReplay, int seed, int attrLevel, std::vector<proto::arenaTeam> teams,
                       std::string skillRecord)
    : isReplay_(isReplay), seed_(seed), attrLevel_(attrLevel), teams_(std::move(teams)),
      skillRecord_(std::move(skillRecord)) {
    // Later code indexes both vectors by camp - 1, so each must have exactly two elements, even if
    // fewer teams were passed.
    teams_.resize(2);
    sides_.resize(2);
    for (int camp = 1; camp <= 2; ++camp) sides_[camp - 1].copy = ArenaCopies::decode(teams_[camp - 1]);
}

ArenaFight::~ArenaFight() = default;

void ArenaFight::begin() {
    CombatAttr::setAttrLevel(attrLevel_);
    // The numbering has to start before the copies are built, because recorded inputs name heroes
    // by combat index.
    CombatUnit::startIndex();
}

void ArenaFight::initTeams(Map& map) {
    const MapEventRef center = MapEventManager::getEventByTagOne(kCenter);
    centerTile_ = center ? MapEventManager::getEventCenterTile(center) : Ref<Tile>();
    if (centerTile_) {
        const MapPoint point = map.tileToMap(centerTile_);
        map.setFov(point.x, point.y, true);
        map.scrollTo(point.x, point.y, true);
    }
    // One generator serves every draw of the set-up, in this order.
    Random random(seed_);
    // The level comes from the second team, for both sides, and is set before any copy is built.
    CopyAttr::setAttrLevel(meanLevel(*sides_[1].copy.team));
    // Camp 1 goes first: its heroes must get the first combat indices, and its draws come before
    // those of camp 2.
    for (int camp = 1; camp <= 2; ++camp) buildSide(map, camp, random);
}

void ArenaFight::buildSide(Map& map, int camp, Random& random) {
    Side& side = sides_[camp - 1];
    const TeamCopy& team = *side.copy.team;
    int frontCount = 0;
    for (const HeroRef& hero : team.hero) {
        if (CsvParser::getCsvData("hero", *hero->base_id).integer("class") == kFrontLine) ++frontCount;
    }
    // The front line is counted first because the slots depend on the size of each line: with 1
    // front hero out of 3, the front takes slot 2 and the back takes slots 1 and 3.
    const std::vector<int> lineSlots[] = {slotsFor(frontCount),
                                          slotsFor(static_cast<int>(team.hero.size()) - frontCount)};
    std::size_t nextSlot[] = {0, 0};
    const MapEventRef ready = MapEventManager::getEventByTagOne(fmt::format("area_ready_{}", camp));

    for (int position = 1; position <= static_cast<int>(team.hero.size()); ++position) {
        // Works on a copy of the record, so that the id given below does not reach the stored
        // team.
        auto record = make<proto::heroInfo>(*team.hero[position - 1]);
        // A missing id is made from camp and position: the third hero of camp 2 gets 203.
        if (!record->id.has()) record->id = camp * 100 + position;
        const auto hero = make<HeroCopy>();
        hero->camp = camp;
        // Each hero takes exactly one draw, in team order. An extra, skipped or reordered draw
        // would change the seeds of the heroes after it and break replays of existing records.
        const int heroSeed = random.getInt(1, kMaxHeroSeed);
        hero->random = make<Random>(heroSeed);
        hero->setInfo(record, side.copy.team);

        Ref<Tile> tile;
        // Stored coordinates count from the area's first corner for camp 1 and from the opposite
        // corner for camp 2. With an area at x 20 and width 10, a stored x of 2 becomes 22 for
        // camp 1 and 27 for camp 2.
        if (record->x.has() && record->y.has() && ready) {
            const int x = camp == 1 ? ready->x + static_cast<int>(*record->x)
                                    : ready->x + ready->w - 1 - static_cast<int>(*record->x);
            const int y = camp == 1 ? ready->y + static_cast<int>(*record->y)
                                    : ready->y + ready->h - 1 - static_cast<int>(*record->y);
            tile = map.getTile(x, y);
        } else {
            const int line = CsvParser::getCsvData("hero", *record->base_id).integer("class") == kFrontLine ? 1 : 2;
            const std::vector<int>& slots = lineSlots[line - 1];
            // Takes the next slot of the line. Once the slots are used up, further heroes share
            // the last one instead of running past the end.
            const int slot = slots.at(std::min(nextSlot[line - 1]++, slots.size() - 1));
            if (const MapEventRef spot =
                    MapEventManager::getEventByTagOne(fmt::format("pos_{}_{}_{}", camp, line, slot))) {
                tile = MapEventManager::getEventCenterTile(spot);
            }
        }
        // A hero without a tile, for want of a position event or of a tile at its coordinates, is
        // put at tile 0, 0.
        const MapPoint point = tile ? map.tileToMap(tile) : map.tileToMap(0, 0);
        hero->display(refOf(&map), point.x, point.y);
        if (camp == 1) hero->angle = std::numbers::pi;
        // Only the first team of a live fight is recorded; in a replay the inputs come from the
        // record.
        if (camp == 1 && !isReplay_) listen(hero, position);
        side.heroes.push_back(hero);
    }

    const MapEventRef handler = MapEventManager::getEventByTagOne(fmt::format("player_{}", camp));
    side.handlerTile = handler ? MapEventManager::getEventCenterTile(handler) : Ref<Tile>();
    const int petIndex = side.copy.petIndex;
    // petIndex counts from 1; a value outside the list leaves the side without a fighting pet.
    if (petIndex >= 1 && petIndex <= static_cast<int>(team.pet.size())) {
        auto pet = make<proto::petInfo>(*team.pet[petIndex - 1]);
        pet->id = camp * 100 + petIndex;
        side.pet = pet;
    }
}

void ArenaFight::listen(const Ref<HeroCopy>& hero, int position) {
    // The listeners keep `position` rather than the hero, since the record names heroes by place
    // in the team. They capture `this`, so the fight must outlive their use.
    hero->addEventListener(HeroCopy::kSetAutoSkill.name.text(), [this, position](const TargetEvent& event) {
        append({.hero = position, .isAuto = event.payload.as<HeroCopy::AutoSkill>().isAuto ? 1 : 0});
    });
    hero->addEventListener(HeroBase::kSwitchSkill.name.text(), [this, position](const TargetEvent& event) {
        append({.hero = position, .switchTo = event.payload.as<HeroBase::SwitchSkill>().index});
    });
    hero->addEventListener(HeroCopy::kManualCast.name.text(), [this, position](const TargetEvent& event) {
        const auto& cast = event.payload.as<HeroCopy::ManualCast>();
        // A cast at a unit is recorded by that unit's index, so that a replay aims at the unit
        // itself. Without an index the cast's coordinates are kept.
        if (cast.type == "unit" && cast.index) return append({.hero = position, .atUnit = *cast.index});
        append({.hero = position, .atPoint = MapPoint{cast.x, cast.y}});
    });
}

const std::vector<Ref<HeroCopy>>& ArenaFight::team(int camp) const {
    return sides_.at(camp - 1).heroes;
}

PetRef ArenaFight::fightingPet(int camp) const {
    return sides_.at(camp - 1).pet;
}

void ArenaFight::append(ArenaInput input) {
    // The lock starts closed, so events raised while the teams are set up are dropped until
    // recordStart() opens it.
    if (recordLocked_ || isReplay_ || isOver_) return;
    // Whatever frame the caller gave is replaced by the current battle frame.
    input.frame = WarMachine::frame();
    record_.push_back(std::move(input));
}

void ArenaFight::recordStart() {
    recordLocked_ = true;
    // These entries go straight into record_, past append(), which would stamp them with the
    // battle's frame instead of 0.
    for (int position = 1; const Ref<HeroCopy>& hero : team(1)) {
        ArenaInput input{.frame = 0, .hero = position++};
        // A hero that switches skills is recorded by its form, 1 if none is set; the others by
        // their auto setting.
        if (hero->isSwitchSkill()) {
            input.switchTo = hero->skillSwitchIndex.value_or(1);
        } else {
            input.isAuto = hero->isAutoSkill() ? 1 : 0;
        }
        record_.push_back(input);
    }
    recordLocked_ = false;
}

void ArenaFight::start(OnOver onOver) {
    onOver_ = std::move(onOver);
    BattleParams params{.seed = seed_};
    // Neither a report of the map's nor its defeat screen: the scene takes the result.
    params.onBattleWin = [this](const Callback<void()>&) { finish(true); };
    params.onBattleLose = [this] { finish(false); };
    if (isReplay_) {
        replay_ = ArenaInputs::decode(skillRecord_);
        // Inputs of frame 0 describe the starting state, so they are applied before the battle is
        // prepared.
        applyDue(0);
    }
    // Both hooks are set before the battle is prepared, so that its first update already runs
    // through them. They use `this`, which must stay alive while they can be called.
    WarMachine::setBeforeUpdate([this] {
        if (isReplay_ && !isOver_) applyDue(WarMachine::frame());
    });
    WarMachine::setAfterUpdate([this] {
        if (!isOver_) addDueBuff(WarMachine::frame());
    });

    const MapEventRef center = MapEventManager::getEventByTagOne(kCenter);
    TeamCopies copies;
    for (int camp = 1; camp <= 2; ++camp) {
        TeamCopies::Team& team = copies.camps[camp];
        for (const Ref<HeroCopy>& hero : sides_[camp - 1].heroes) team.heroes.push_back(hero->info);
        team.pets = sides_[camp - 1].copy.petsInOrder();
        // petIndex counts from 1, and 0 stands for no pet.
        team.petIndex = team.pets.empty() ? 0 : 1;
    }
    Map::current->prepareBattleCopy(centerTile_, center, params, copies);
    for (int camp = 1; camp <= 2; ++camp) {
        const Side& side = sides_[camp - 1];
        // Without the centre or the camp's handler tile there is no direction to compute, and the
        // camp's pet is left out.
        if (!centerTile_ || !side.handlerTile) continue;
        // The angle points from the handler to the centre: from tile (2, 5) to (10, 5) it is 0.
        const double angle = std::atan2(static_cast<double>(centerTile_->y - side.handlerTile->y),
                                        static_cast<double>(centerTile_->x - side.handlerTile->x));
        WarMachine::preparePet(camp, centerTile_, side.handlerTile, angle);
        if (side.pet) WarMachine::addPetReady(camp, side.pet);
    }
}

void ArenaFight::applyDue(int frame) {
    // With entries at frames 5, 5 and 8, the call for frame 5 applies two and stops at the third.
    // An entry whose frame has already passed is consumed without effect, so that it neither acts
    // late nor blocks those behind it.
    while (replayAt_ < replay_.size() && replay_[replayAt_].frame <= frame) {
        const ArenaInput& input = replay_[replayAt_++];
        if (input.frame == frame) apply(input);
        // A retreat ends the fight inside apply(); nothing after it may act.
        if (isOver_) return;
    }
}

void ArenaFight::apply(const ArenaInput& input) {
    if (input.retreat) return retreat();
    // An entry that names no unit is left out.
    const auto hero = CombatUnit::getByIndex(input.hero).as<HeroCopy>();
    // Inputs belong to the first team, so an index that leads to a unit of another camp is
    // ignored.
    if (!hero || hero->camp != 1) return;
    if (input.isAuto) hero->setAutoSkill(*input.isAuto == 1);
    // A form is switched to only when the hero's job has it: another would take the hero's skill away.
    if (input.switchTo && InfoHero::getSwitchSkill(*hero->info, *input.switchTo) != 0)
        hero->switchSkill(*input.switchTo, input.frame == 0);
    if (input.atUnit) {
        // If the target no longer resolves to a unit, the cast is skipped.
        if (const Ref<CombatUnit> target = CombatUnit::getByIndex(*input.atUnit)) {
            hero->castHandSkill(hero->getActiveSkill(), target);
        }
    } else if (input.atPoint) {
        hero->castHandSkill(hero->getActiveSkill(), *input.atPoint);
    }
}

/// A buff falls due at frame f from `value2` on, every `value3` frames; it is added right after frame f.
void ArenaFight::addDueBuff(int frame) {
    const Row row = CsvParser::getCsvData("config", "arena_buff");
    const int first = row.integer("value2");
    const int period = row.integer("value3");
    // With value2 at 100 and value3 at 50, the buff comes at frames 100, 150 and 200. The period
    // is tested before the remainder is taken, since a remainder by 0 is undefined.
    if (!row.isSet("value") || period <= 0 || frame < first || (frame - first) % period != 0) return;
    // value1 is in frames, while the buff takes seconds.
    const double seconds = row.number("value1") / FrameLooper::kFramesPerSecond;
    // Walks a copy of the unit list, so a buff that changes the list does not disturb the loop.
    for (const Ref<CombatUnit>& unit : WarMachine::Units(WarMachine::getUnits())) {
        unit->addBuff(row.integer("value"), {.time = seconds});
    }
}

void ArenaFight::retreat() {
    if (isOver_) return;
    // Recorded directly and before the battle is ended, so that the entry carries the frame of the
    // retreat. A replay reaches this through apply() and records nothing.
    if (!isReplay_) record_.push_back({.frame = WarMachine::frame(), .retreat = true});
    WarMachine::over();
    finish(false);
}

void ArenaFight::finish(bool isWin) {
    // The first call wins: a later win or loss returns here. The flag is set before the callback
    // runs, so inputs raised during it are no longer recorded.
    if (std::exchange(isOver_, true)) return;
    CombatUnit::clearIndex();
    if (onOver_) onOver_(isWin);
}

std::string ArenaFight::recordText() const {
    return ArenaInputs::encode(record_);
}
