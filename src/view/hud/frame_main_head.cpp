/*
 * Fills the column with heads for heroes and pets, reusing them from one refresh to the next.
 * refreshHeroes stacks the heroes downwards and hangs petNode_ under the last one; refreshPets
 * fills that node and ends by placing the chips below the pets, so both move along when the number
 * of heroes changes. The setters and the notifications from subscribe lead back to these two
 * methods. initUI has to make petNode_ first, as both use it. Damage figures find their head by
 * unit id, through maps that are built anew with the heads.
 */
#include "view/hud/frame_main_head.h"

#include "model/battle/dmg_count.h"
#include "model/dungeon/dungeon_where.h"
#include "model/dungeon/stage_utils.h"
#include "model/guide/info_guide.h"
#include "model/hero/info_hero.h"
#include "model/pet/info_pet.h"
#include "runtime/config.h"
#include "runtime/global.h"
#include "runtime/manager_info.h"
#include "runtime/time.h"
#include "ui/ui_manager.h"
#include "view/hud/battle_head.h"
#include "world/battle/war_machine.h"
#include "world/unit/hero.h"
#include "world/unit/team_manager.h"

#include <cmath>

namespace {

using Heads = std::vector<Ref<BattleHead>>;

constexpr double kHeadHeight = 64;
constexpr double kPetsGap = 10;
constexpr double kPetSpacing = 1;
constexpr double kBenchedPetScale = 0.7;
constexpr double kLongPressSeconds = 0.3;
constexpr int kPeakStarFrame = 4;

/// Adds and removes heads until there are `count`. The damage meter has layouts of its own.
void resize(Heads& heads, size_t count, const std::string& layout, engine::Node& parent) {
    // Heads that stay keep the layout they were made with, even if the damage meter has been
    // switched since.
    for (; heads.size() > count; heads.pop_back()) heads.back()->removeFromParent();
    while (heads.size() < count) {
        const auto head = heads.emplace_back(parent.add<BattleHead>(global.tongji ? layout + "_dmg" : layout));
        if (!global.tongji) continue;
        head->createBarByTag("dmg_bar", Style::red);
        head->setBarProgressByTag("dmg_bar", 0);
    }
}

void showStars(BattleHead& head, const InfoHero::Stars& stars) {
    const int frame = stars.type == InfoHero::STAR_TYPE::PEAK ? kPeakStarFrame : 1;
    UIUtil::createStar(head, "star", stars.count,
                       {.dx = 8, .align = Style::center, .frame = frame, .scale = 2.0 / 3, .depth = 2000});
}

// An empty whole gives 0% instead of a division by zero. With total 800, skill 300 and attack 100,
// the unit has 400, or 50%, split into 25% by attacks and 75% by skills, and the bar stands at
// 0.5.
void showDamage(BattleHead& head, double total, double skill, double attack) {
    if (!head.getFlagByTag("flag_dmg")) return;
    const auto percent = [](double part, double whole) { return whole > 0 ? std::lround(part / whole * 100) : 0; };
    const double own = skill + attack;
    head.replaceLabelOnFlag("flag_dmg", {DmgCount::transNumber(own), percent(own, total)});
    head.replaceLabelOnFlag("flag_as", {percent(attack, own), percent(skill, own)});
    head.setBarProgressByTag("dmg_bar", total > 0 ? own / total : 0);
}

}

FRAME_main_head::FRAME_main_head(bool isBattle, OnHead onHead, bool isArena)
    : UI_base("frame_main_head", BIG_TYPE::TOP), isBattle_(isBattle), isArena_(isArena), onHead_(std::move(onHead)) {}

FRAME_main_head::~FRAME_main_head() = default;

void FRAME_main_head::initUI() {
    petNode_ = add<engine::Node>();
    petNode_->setCascadeOpacity(true);
}

void FRAME_main_head::refresh() {
    if (isArena_) return;
    refreshHeroes();
    refreshPets();
}

void FRAME_main_head::subscribe() {
    const auto avoidNotch = [this] { setPositionX(UIManager::getLiuhai() == "left" ? UIManager::LIUHAI_WIDTH : 0); };
    notify::safeRegister(this, UIManager::kLiuhaiChange, avoidNotch);
    avoidNotch();
    if (isBattle_) notify::safeRegister(this, WarMachine::kBattleOver, [this] { onBattleOver(); });
    if (DEV_MODE) {
        notify::safeRegister(this, DmgCount::kSwitched, [this] {
            // The meter's heads have another layout, so the old ones can't be reused.
            clear();
            refreshHeroes();
            refreshPets();
        });
    }
    if (isArena_) return;
    notify::safeRegister(this, TeamManager::kRefreshTeam, [this] { refreshHeroes(); });
    notify::safeRegister(this, TeamManager::kRefreshPet, [this] { refreshPets(); });
    // The guide decides on the chips, which refreshPets rebuilds at its end.
    ManagerInfo::onDataChange(this, InfoGuide::kMainTopic, [this] { refreshPets(); });
    ManagerInfo::onDataChange(this, InfoPet::kTopic, [this](const DataChange& change) {
        if (concernsShownPet(change)) refreshPets();
    });
}

// From the first call on, this list replaces the player's party; an empty list counts too and
// shows no heads.
void FRAME_main_head::setTeam(std::vector<Ref<HeroBase>> heroes) {
    team_ = std::move(heroes);
    refreshHeroes();
}

void FRAME_main_head::setPetTeam(std::vector<PetRef> pets) {
    petTeam_ = std::move(pets);
    refreshPets();
}

void FRAME_main_head::ready() {
    // Only places and sizes change here. The chips can stay where they are: with one of two pets
    // active, the heads take 64 + 1 + 44.8 + 1 = 110.8, whichever it is.
    arrangePets();
}

void FRAME_main_head::resetPet() {
    for (const auto& head : petHeads_) head->refillHp();
}

void FRAME_main_head::clear() {
    for (Heads* heads : {&heroHeads_, &petHeads_}) resize(*heads, 0, {}, *this);
    heroHeadMap_.clear();
    petHeadMap_.clear();
}

void FRAME_main_head::refreshHeroes() {
    const std::vector<Ref<Hero>> party = TeamManager::getTeam();
    const auto heroes = team_.value_or(std::vector<Ref<HeroBase>>(party.begin(), party.end()));
    resize(heroHeads_, heroes.size(), "com_battle_head", *this);
    expose("heroHeads", heroHeads_);
    // A reused head may now belong to another hero, so an id from the last refresh must not lead
    // to it.
    heroHeadMap_.clear();

    const UIFlag& first = flag("flag_head");
    // y drops by 64 before each head is placed. From a flag top of 600, two heroes stand at 536
    // and 472, and the pets' node goes to 462.
    double y = first.top();
    for (size_t i = 0; i < heroes.size(); ++i) {
        const Ref<BattleHead>& head = heroHeads_[i];
        const HeroRef record = heroes[i]->info;
        y -= kHeadHeight;
        head->setPosition(first.x, y);
        head->setUnit(heroes[i]);
        head->setBattleEventEnabled(true);
        showStars(*head, InfoHero::getStar(*record));
        if (onHead_) head->addTap([this, record] { onHead_({DropType::HERO, record}); });
        // Filled only while the damage meter is on; otherwise setHeroDmg finds no id and does
        // nothing. The pets' map is filled in either case, as concernsShownPet reads it.
        if (global.tongji) heroHeadMap_[record->id] = head;
    }
    petNode_->setPosition(first.x, y - kPetsGap);
}

std::vector<PetRef> FRAME_main_head::shownPets() const {
    if (InfoDungeon::isFixedTeam()) return StageUtils::getFixedPet();
    return petTeam_ ? *petTeam_ : InfoPet::getTeam();
}

// Looks at the team and at the shown heads, as they can differ: a pet that has just joined has no
// head yet, and one that has left still has its own. A changed id for which getPet finds nothing
// is ignored.
bool FRAME_main_head::concernsShownPet(const DataChange& change) const {
    const auto changed = [&](std::int64_t id) { return change.contains(id) && InfoPet::getPet(id); };
    return std::ranges::any_of(InfoPet::getTeam(), [&](const PetRef& pet) { return changed(pet->id); }) ||
           std::ranges::any_of(petHeadMap_, [&](const auto& shown) { return changed(shown.first); });
}

void FRAME_main_head::refreshPets() {
    const std::vector<PetRef> pets = shownPets();
    resize(petHeads_, pets.size(), "com_battle_head_pet", *petNode_);
    expose("petHeads", petHeads_);
    petHeadMap_.clear();
    for (int position = 1; const PetRef& pet : pets) {
        const Ref<BattleHead>& head = petHeads_[position - 1];
        head->setPetInfo(*pet);
        head->setBattleEventEnabled(false);
        showStars(*head, InfoPet::getStar(*pet));
        head->addTouch([this, position, pet](engine::TouchPhase phase, engine::Vec2 point) {
            onPetTouch(position, pet, phase, point);
        });
        petHeadMap_[pet->id] = head;
        ++position;
    }
    refreshChips(arrangePets());
}

// A short press is a tap and reports the pet through onHead_; a press of 0.3 seconds switches to
// that pet while the finger is still down. A set petPressTime_ means that the press hasn't been
// used yet.
void FRAME_main_head::onPetTouch(int position, const PetRef& pet, engine::TouchPhase phase, engine::Vec2 point) {
    if (phase == engine::TouchPhase::Began) {
        petPressTime_ = Time::time();
        addEnterFrame("pet_press", [this, position] {
            if (Time::time() - *petPressTime_ < kLongPressSeconds) return;
            // Empties the time, so that lifting the finger afterwards doesn't count as a tap as
            // well.
            petPressTime_.reset();
            removeEnterFrame("pet_press");
            InfoPet::setPet(position, safeFunc([this] {
                                UIManager::callTapGroup("button_click");
                                arrangePets();
                            }));
        });
    } else if (phase == engine::TouchPhase::Ended) {
        removeEnterFrame("pet_press");
        const bool isTap = std::exchange(petPressTime_, {}) && petHeads_.at(position - 1)->getTouchOver(point);
        if (!isTap || WarMachine::on() || !onHead_) return;
        UIManager::callTapGroup("button_click");
        onHead_({DropType::PET, pet});
    }
}

// Stacks the heads from 0 downwards, the active pet at full size and the others at 0.7. With the
// second of three active they stand at -44.8, -109.8 and -155.6, and -156.6 is returned, with the
// spacing below the last one included.
double FRAME_main_head::arrangePets() {
    double top = 0;
    for (int position = 1; const auto& head : petHeads_) {
        const double scale = position++ == InfoPet::getPetIndex() ? 1 : kBenchedPetScale;
        head->setScale(scale);
        head->setPosition(0, top - kHeadHeight * scale);
        top -= kHeadHeight * scale + kPetSpacing;
    }
    return top;
}

void FRAME_main_head::onBattleOver() {
    if (global.tongji) {
        for (const auto& head : petHeads_) {
            head->resetCD();
            showDamage(*head, 0, 0, 0);
        }
    }
    refreshPets();
}

void FRAME_main_head::setHeroDmg(std::int64_t heroID, double total, double skill, double attack) {
    // The check is needed: operator[] would insert an empty reference for an unknown id, and it
    // would be dereferenced at once.
    if (heroHeadMap_.contains(heroID)) showDamage(*heroHeadMap_[heroID], total, skill, attack);
}

void FRAME_main_head::setPetDmg(std::int64_t petID, double total, double skill, double attack) {
    if (petHeadMap_.contains(petID)) showDamage(*petHeadMap_[petID], total, skill, attack);
}
