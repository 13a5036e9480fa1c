/*
 * Turns a hero's record into a fighter on the map: its looks, cards, attributes, skills and
 * health. `setInfo` does this for a recorded hero and `setHeroTempleteID` for one drawn from a
 * template; both store `info` first, since the later steps read it. Changes to the record, the
 * equipment or the cards lead back through `rebuild` to `setInfo`, while a template stays as it
 * was drawn. At the start of a battle the health comes from the run, and then the buffs of suits,
 * dust, perks and mutation are added.
 */
#include "world/unit/hero.h"

#include "base/wire/record.h"
#include "model/card/info_card.h"
#include "model/dungeon/dungeon_party.h"
#include "model/dungeon/dungeon_state.h"
#include "model/dungeon/dungeon_terrain.h"
#include "model/dungeon/dungeon_where.h"
#include "model/dust/info_dust.h"
#include "model/equip/info_equip.h"
#include "model/hero/info_hero.h"
#include "model/modao/info_modao.h"
#include "runtime/csv_parser.h"
#include "runtime/game_config.h"
#include "runtime/localization.h"
#include "runtime/manager_info.h"
#include "runtime/notify.h"
#include "runtime/sheet_util.h"
#include "runtime/string_util.h"
#include "world/battle/war_machine.h"
#include "world/story/guide_manager.h"
#include "world/unit/team_manager.h"
#include "world/unit/unit_kinds.h"

namespace {

// Given to each drawn template, unless the extra data laid over it brings another id.
constexpr int kTempleteHeroID = 1;
constexpr int kFemale = 1;
enum DustBuffType { kAlways = 0, kWithSkill = 1 };

bool changesAny(const DataChange& change, const std::set<std::int64_t>& ids) {
    return std::ranges::any_of(ids, [&](std::int64_t id) { return change.contains(id); });
}

std::set<std::int64_t> idsOf(const DataChange& change) {
    std::set<std::int64_t> ids;
    for (const std::string& id : change.ids) ids.insert(Cell(id).integer64());
    return ids;
}

// The generator gets a fresh seed at each call, so the same row may yield a different hero each
// time. A column without a value becomes empty text, and an unset level becomes 1.
proto::heroInfo drawTemplete(const Row& row) {
    Random random(Unseeded::nextInt(1, 65535));
    const auto choose = [&](const char* column) { return SheetUtil::getString(row[column], random).value_or(""); };
    proto::heroInfo hero{.id = kTempleteHeroID};
    hero.quality = SheetUtil::getInteger(row["quality"], random);
    hero.level = row.isSet("level") ? SheetUtil::getInteger(row["level"], random) : 1;
    hero.base_id = Cell(choose("base_id")).integer();
    hero.gender = Cell(choose("gender")).integer();
    hero.body = choose("body");
    hero.hair = choose("hair");
    hero.affix = Cell(choose("affix")).integer();
    return hero;
}

}

void Hero::setUp() {
    HeroBase::setUp();
    notify::safeRegister(this, InfoHero::kAddExp, [this](const proto::hero_add_exp& gain) {
        // The handlers here may run before the hero has a record, hence their test of `info`.
        if (info && *gain.id == infoID()) onAddExp(gain);
    });
    ManagerInfo::onDataChange(this, InfoHero::kTopic, [this](const DataChange& change) {
        if (info && change.contains(infoID())) rebuild();
    });
    ManagerInfo::onDataChange(this, InfoEquip::kTopic, [this](const DataChange& change) {
        // The ids kept from the last build catch a piece that has just been taken off, which a
        // look at what the hero wears now would miss.
        if (info && (changesAny(change, currentEquipMap) || InfoEquip::checkEquipsOnHero(infoID(), change))) rebuild();
    });
    ManagerInfo::onDataChange(this, InfoCard::kTopic, [this](const DataChange& change) {
        if (!info) return;
        if (changesAny(change, currentCardMap) || InfoCard::checkCardsOnHero(infoID(), idsOf(change))) rebuild();
    });
}

/// A template's id is made up, and may be that of one of the player's heroes.
void Hero::rebuild() {
    if (isTemplete) return;
    // If the record is gone, the hero keeps what it last had.
    if (const HeroRef current = InfoHero::getHero(infoID())) setInfo(current);
}

void Hero::setInfo(const HeroRef& heroInfo, bool noDust) {
    // Without a sample, the record itself is used.
    const HeroRef sample = !noDust && InfoDungeon::inDust() ? InfoDust::cloneSample(*heroInfo) : nullptr;
    info = sample ? sample : heroInfo;
    const Row row = withEquipLooks(combineData(*info));
    takeCards();
    setData(row);
    refreshBattleData();
    updateSkill();
    refreshAutoSkill();
    // Raised last, so that listeners find looks, attributes and skills already renewed.
    raise(kInfoSet);
}

/// In the order in which they cover one another.
std::vector<EquipRef> Hero::collectPieces() {
    std::vector<EquipRef> pieces;
    // A record that carries its own equipment is read as it is, and `currentEquipMap` is left
    // alone; otherwise the pieces are looked up by position and their ids remembered for the
    // change handler.
    if (info->equips.has()) {
        for (const auto& piece : *info->equips) pieces.push_back(make<proto::equipInfo>(piece));
        for (const auto& piece : *info->showEquips) pieces.push_back(make<proto::equipInfo>(piece));
        return pieces;
    }
    currentEquipMap.clear();
    for (int pos = 1; pos <= GameConfig::max_equip; ++pos) {
        for (const EquipRef& piece :
             {InfoEquip::getEquipOnHero(infoID(), pos), InfoEquip::getShowEquipOnHero(infoID(), pos)}) {
            if (!piece) continue;
            currentEquipMap.insert(piece->id);
            pieces.push_back(piece);
        }
    }
    return pieces;
}

Row Hero::withEquipLooks(Row row) {
    const std::set<int> hidden = InfoHero::getAvatarHideMap(*info);
    for (const EquipRef& piece : collectPieces()) {
        const auto look = InfoEquip::getAvatar(*piece);
        if (!look || hidden.contains(CsvParser::getCsvData("equip", piece->base_id).integer("equip_pos"))) continue;
        // Pieces that share an avatar column replace one another, so the later one shows: at the
        // same position, the show piece over the worn one.
        row = row.with(look->avatar, look->avatar_id);
    }
    return row;
}

void Hero::takeCards() {
    currentCardMap.clear();
    // Every position is remembered here, but only those up to the hero's card total give buffs
    // below. A change to a card beyond that total still rebuilds the hero.
    for (int pos = 1; pos <= GameConfig::max_card; ++pos) {
        if (const auto card = InfoCard::getCardOnHero(infoID(), pos)) currentCardMap.insert(card->id);
    }
    // Cleared before adding, or each rebuild would stack the same cards' buffs again.
    clearCardBuff();
    for (int pos = 1; pos <= InfoHero::getCardTotal(*info); ++pos) {
        const auto card = isTemplete ? InfoCard::getCardOnHero(*info, pos) : InfoCard::getCardOnHero(infoID(), pos);
        if (card) addBuffsOfCard(*card);
    }
}

void Hero::setHeroTempleteID(int templeteID, const HeroRef& exData, bool isBattle) {
    const Row templete = CsvParser::getCsvData("hero_templete", templeteID);
    if (!templete) fail("There is no hero template {}", templeteID);
    // Set before `takeCards`, which then reads the cards from the record instead of looking them
    // up by the made-up id.
    isTemplete = true;
    baseID = templeteID;

    const auto record = make<proto::heroInfo>(drawTemplete(templete));
    // Merged after the draw, so a field given by the caller wins over the drawn one.
    if (exData) proto::merge(*record, *exData);
    info = record;

    const Row job = InfoHero::getJob(*info);
    // The template's avatar columns go over those of the job, and the record's gender, body and
    // hair are laid on last.
    const Row row = withAvatarColumns(withAvatarColumns(job, job), templete)
                        .with({{"gender", info->gender == kFemale ? "female" : "male"},
                               {"model", info->body},
                               {"avatar_1", info->hair}});
    if (isBattle) takeCards();
    setData(row);
    refreshBattleData();
    if (isBattle) updateSkill();
    // A template does not consult `auto_skill`: it casts by itself unless its skill is a switch.
    autoManual = !isSwitchSkill();
}

void Hero::onAddExp(const proto::hero_add_exp& gain) {
    UnitKinds::showExp(*this, {*gain.level > *gain.pre_level, gain.max_type, gain.exp_add},
                       getSrcText("到达集会所上限"));
}

void Hero::setAutoSkill(bool isAuto) {
    // A hero with a switch skill stays off automatic casting, yet the player's choice is passed on
    // unchanged below. Listeners are told before the record hears of it.
    autoManual = isAuto && !isSwitchSkill();
    notify::dispatch(Hero::kAutoSkillOn);
    if (!isTemplete) InfoHero::setAutoSkill(infoID(), isAuto);
}

void Hero::refreshAutoSkill() {
    autoManual = !isSwitchSkill() && info->auto_skill == 1;
}

// ---- Attributes and health

void Hero::refreshBattleData() {
    if (!info) return;
    CombatAttr::HeroAttr model = CombatAttr::getHeroAttr(*info);
    if (const Row test = info->id.has() ? InfoHero::getDebugAttr(infoID()) : Row()) {
        for (const auto& [column, value] : test.cells()) {
            // Test values replace the computed ones, but only numbers in columns that name a known
            // attribute.
            if (value.isNumber() && CombatAttr::getAttrType(column)) model.attrs.set(column, value.number());
        }
    }
    // Taken out before the whole model is moved away on the next line.
    dustBuffArr = std::move(model.dustBuffs);
    takeAttributes(std::move(model));
}

double Hero::healthInRun() const {
    // A hero without recorded health counts as full, and a record above the maximum is cut: 500
    // with a maximum of 400 gives 400.
    return std::min(getHpMax(), InfoDungeon::getHeroHP(infoID()).value_or(getHpMax()));
}

void Hero::refreshHp() {
    // During a battle it still fills in health that was never set, but does not overwrite what the
    // fight has left.
    if (TeamManager::heroHPLocked || (WarMachine::on() && battleData.hp.has())) return;
    battleData.hp = isTemplete ? getHpMax() : healthInRun();
    followHealth();
}

void Hero::fakeHp(double hp) {
    // Only the upper bound is applied, and the run's record is not touched.
    battleData.hp = std::min(hp, getHpMax());
    raise(kHpChanged);
}

// ---- Battles

void Hero::onBattleStart(int battleSeed) {
    if (isSwitchSkill()) updateSwitchSkill();
    HeroBase::onBattleStart(battleSeed);
    if (!isTestBattle && !isTemplete) {
        battleData.hp = healthInRun();
        raise(kHpChanged);
    }
    // Comes after the health is set and before the buffs below are added; keep that order, as a
    // check sum depends on the state it is taken from.
    WarMachine::addCheckSum(*this);
    CombatAttr::suitStart(infoID(), [this](int buffID) { addSuitBuff(buffID); });
    addDustBuffs();
    addPerkBuffs();
    addMutationBuff();
}

void Hero::addDustBuffs() {
    // Without an active skill the family stays empty, and only buffs of the type `kAlways` are
    // added.
    const std::string family = activeSkill ? activeSkill->data.text("base_id") : "";
    // A buff may rebuild the attributes, and the list with them.
    for (const CombatAttr::DustBuff& entry : std::vector(dustBuffArr)) {
        // The value is a list of skill families: "12,15" suits a skill whose `base_id` is 15.
        const bool suitsSkill = !family.empty() && std::ranges::count(StringUtil::split(entry.value, ","), family) > 0;
        if (entry.type == kAlways || (entry.type == kWithSkill && suitsSkill)) addBuff(entry.id, {.force = true});
    }
}

void Hero::addPerkBuffs() {
    const int earned = InfoHero::getPerkPoints(*info).earned;
    for (const InfoHero::PerkTier& tier : InfoHero::getPerkList(*info)) {
        // Each tier is tested against the total earned: with 7 points, a tier at 5 counts and one
        // at 10 does not. Nothing is spent, so the order of the tiers does not decide which count.
        if (tier.id == 0 || tier.points > earned) continue;
        for (const Cell& buffID :
             SheetUtil::getColumnValueList(CsvParser::getCsvData("hero_peak_perk", tier.id), "buff_")) {
            addBuff(buffID.integer(), {.force = true});
        }
    }
}

void Hero::addMutationBuff() {
    const Row mutation = InfoDungeon::getMutateMonster();
    if (!mutation || !mutation.isSet("hero_buff")) return;
    addBuff(SheetUtil::getInteger(mutation["hero_buff"]), {.force = true});
}

void Hero::onBattleOver() {
    HeroBase::onBattleOver();
    // In this mode neither health nor a corpse is carried back to the dungeon.
    if (!isTD()) {
        followHealth();
        if (isDead()) DungeonState::setCorpse(infoID());
    }
    setHudVisible(false);
    if (!isTD()) GuideManager::stopGuideBattle();
}

void Hero::die(bool isBattleOver) {
    // Stops a second call from granting the magic points of `addMpGetKill` again; it must precede
    // the base's `die`.
    if (isDead()) return;
    clearBuff();
    setAction("die");
    isBlock = false;
    HeroBase::die(isBattleOver);
    InfoModao::addMpGetKill();
    if (isTD()) setHidden("fallen", true);
}

void Hero::recoverDead() {
    battleData.die = false; // the dead keep their action
    setAction("die");
    isBlock = false;
    battleData.die = true;
}

void Hero::setHudVisible(bool shown, std::optional<engine::Color>, bool noSkillbar) {
    // The caller's colour is ignored: a hero's bar keeps the friendly one.
    HeroBase::setHudVisible(shown, kFriendBarColor, noSkillbar);
}
