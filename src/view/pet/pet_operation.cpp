/*
 * Supplies what the pet-operation screens have in common: lists of pets, growth and star displays,
 * and a base screen joining a list to a side panel. A derived screen has to call initPanels first,
 * since selection, fading and figures work on list_ or side_. petsInOrder gives the pets to list,
 * petInfo_ says which one refreshListSelected marks, and showFigure puts a pet on the side panel.
 * transferEffect takes over the map's stage and runs on timers until it leaves it again.
 */
#include "view/pet/pet_operation.h"

#include "model/attr/combat_attr.h"
#include "model/hero/info_hero.h"
#include "model/pet/info_pet.h"
#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "runtime/misc_config.h"
#include "ui/style.h"
#include "view/common/drop_slot.h"
#include "view/hero/hero_screen_common.h"
#include "world/clip/unit_effect.h"
#include "world/map/map.h"
#include "world/map/map_event_manager.h"
#include "world/unit/pet.h"

#include <algorithm>
#include <cmath>
#include <numbers>

using HeroScreen::numbered;

namespace {

constexpr const char* kStageEvent = "pet_transfer";
constexpr int kBlockerDepth = 1000;
constexpr int kSideDepth = 100;
constexpr int kFigureDepth = 1000;
constexpr double kFigureScale = 1.75;
constexpr double kShadowScale = 0.5;
constexpr double kStageWidth = 96, kStageHeight = 48;
constexpr double kEffectSeconds = 1;
constexpr double kRedressSeconds = 0.1;
constexpr double kReturnSeconds = 3;
constexpr double kGradeIconScale = 0.8;
constexpr double kGradeIconOpacity = 200;

}

// ---- The lists

LIST_pet_transfer::LIST_pet_transfer(const engine::Rect& box, std::string cell, int cols)
    : ListOf(box, {.cell = std::move(cell), .extent = 190, .cols = cols, .topSpace = 5, .bottomSpace = 5}) {
    setSelectEnabled(true);
}

bool LIST_pet_transfer::isAtStageCap(const proto::petInfo& pet) {
    // A level above the cap counts as well: at an lv_max of 20, levels 20 and 21 both pass.
    return pet.level >= InfoPet::getStage(pet).integer("lv_max");
}

void LIST_pet_transfer::showLevel(UILayout& ui, const proto::petInfo& pet) {
    const InfoHero::Progress progress = InfoPet::getExp(pet);
    const LabelStyle style{.color = isAtStageCap(pet) ? Style::green : Style::red};
    ui.replaceLabelGroupOnFlag("flag_level", {{progress.shownLevel, style}, progress.shownJobMax},
                               {.align = Style::center, .valign = Style::vcenter});
}

void LIST_pet_transfer::onCellInit(UILayout& ui, const Item& pet, int) {
    ui.widgetOnFlag<DropSlot>("flag_slot", "slot_01")->setDrop({DropType::PET, pet});
    ui.createLabelOnFlag("flag_name", InfoPet::getName(*pet),
                         {.color = InfoHero::getQualityColor(pet->quality), .noLocal = true});
    // The cell layout decides: without this flag the level is skipped, so a subclass can bring its
    // own layout and still use this method.
    if (ui.getFlagByTag("flag_level")) showLevel(ui, *pet);
    ui.component("mark")->setDepth(UILayout::kLabelDepth);
    ui.show("mark", markFunc_ && markFunc_(*pet));
    ui.hide("selected");
}

void LIST_pet_transfer::onCellSelected(UILayout& ui, const Item&, bool selected, bool) {
    ui.show("selected", selected);
}

void LIST_pet_transfer_attr::onCellInit(UILayout& ui, const Item& pet, int index) {
    LIST_pet_transfer::onCellInit(ui, pet, index);
    // Numbers follow the order of CombatAttr::attrs from 1. The last use in the loop raises the
    // number, so an attribute's icon and rank share it.
    for (int number = 1; const std::string_view attr : CombatAttr::attrs) {
        const auto icon = ui.component(numbered("icon_", number));
        icon->setScale(kGradeIconScale);
        icon->setOpacity(kGradeIconOpacity);
        const InfoHero::Rank rank = InfoPet::getAttrRank(*pet, attr);
        ui.createLabelOnFlag(numbered("flag_attr_rank_", number++), rank.name, {.color = rank.color, .noLocal = true});
    }
}

// ---- What the screens show alike

namespace PetOperation {

void showGrowth(UILayout& ui, const proto::petInfo& pet, const std::string& suffix) {
    for (int number = 1; const std::string_view attr : CombatAttr::attrs) {
        // The suffix follows the number: the second attribute with suffix "_a" goes to
        // "flag_attr_rank_2_a" and "flag_attr_2_a".
        const std::string n = std::to_string(number++) + suffix;
        HeroScreen::showGradeWithGrowth(ui, "flag_attr_rank_" + n, InfoPet::getAttrRank(pet, attr),
                                        fmt::format("{:.2f}", InfoPet::getGrowthValue(pet, attr)), Style::font3);
        ui.createLabelOnFlag("flag_attr_" + n, CombatAttr::getAttrName(attr));
    }
}

void showStars(UILayout& ui, const proto::petInfo& pet, const std::string& tag, double pitch) {
    UIUtil::createStar(ui, tag, InfoPet::getStage(pet).integer("job_level") + 1, {.dx = pitch, .align = Style::center});
}

bool hasNextStage(const proto::petInfo& pet) {
    return InfoPet::getStage(pet).isSet("next_id");
}

bool isBelowStarMax(const proto::petInfo& pet) {
    const int stars = InfoPet::getStage(pet).integer("job_level") + 1;
    // With a star_max of 5, a job_level of 3 means 4 stars and passes, while 4 means 5 stars and
    // doesn't.
    return stars < CsvParser::getCsvData("pet_quality", pet.quality).integer("star_max");
}

}

// ---- The screen

PetOperationScreen::PetOperationScreen(std::string layout, Ref<ClipOnMap> npc)
    : StageScreen(std::move(layout), std::move(npc)) {}

PetOperationScreen::~PetOperationScreen() = default;

std::vector<PetRef> PetOperationScreen::petsInOrder(const Callback<bool(const proto::petInfo&)>& filter,
                                                    const Groups& groups) {
    // Opens the span in which the loop asks for scores; buffScoreOver closes it, so getScore calls
    // belong between the two.
    InfoPet::buffScoreStart();
    std::vector<std::pair<std::vector<std::int64_t>, PetRef>> keyed;
    for (const PetRef& pet : InfoPet::getAll(filter)) {
        // Keys compare element by element, so `groups` must give the same number of keys for each
        // pet, or a group key would be weighed against a team key.
        std::vector<std::int64_t> key = groups(*pet);
        const bool inTeam = pet->pos != 0;
        // Lower sorts first, hence the negated quality, level and score. A team pet in slot 2 gets
        // 0, 2, 0, 0, 0, id; one outside the team with quality 4, level 30 and score 900 gets 1,
        // 0, -4, -30, -900, id and comes after it.
        key.insert(key.end(), {inTeam ? 0 : 1, inTeam ? *pet->pos : 0, inTeam ? 0 : -*pet->quality,
                               inTeam ? 0 : -*pet->level, inTeam ? 0 : -InfoPet::getScore(*pet), *pet->id});
        keyed.emplace_back(std::move(key), pet);
    }
    InfoPet::buffScoreOver();
    std::ranges::stable_sort(keyed, {}, &std::pair<std::vector<std::int64_t>, PetRef>::first);
    std::vector<PetRef> pets;
    for (auto& [key, pet] : keyed) pets.push_back(std::move(pet));
    return pets;
}

void PetOperationScreen::init() {
    component("mask")->setOpacity(0);
    blockTouches("mask");
    blockTouches("bg");
    // Its depth of 1000 is above the side panel's 100, so it covers that panel too when shown.
    blockTouches("big_mask")->setDepth(kBlockerDepth);
    hide("big_mask");
    SidePanel::init();
}

void PetOperationScreen::initPanels(const Ref<ListOf<PetRef>>& list, const char* emptyText,
                                    const std::string& sideLayout) {
    list_ = list;
    list_->setTapGroup();
    list_->useHolder();
    list_->setEmptyText(getSrcText(emptyText));
    expose("flag_list", list_);
    side_ = createUIOnFlag("flag_side", sideLayout, {.zorder = kSideDepth});
    side_->blockTouches("bg");
    expose("side", side_);
}

void PetOperationScreen::refreshListSelected() {
    list_->setUnselected();
    const auto& pets = list_->items();
    const auto found = std::ranges::find(pets, petInfo_);
    // The list's index counts from 1, so a pet at offset 2 selects 3. When petInfo_ isn't listed,
    // the cleared selection stands.
    if (found != pets.end()) list_->setSelectedIndex(static_cast<int>(found - pets.begin()) + 1);
}

/// A panel that fades out still takes taps, which a locked screen ignores.
void PetOperationScreen::switchEffect(bool isShow) {
    // Comes before the fade in, which would otherwise play on a panel that is still hidden. On the
    // way out, visibility is left to Style::switchEffect.
    if (isShow) side_->setVisible(true);
    Style::switchEffect(side_, isShow);
}

void PetOperationScreen::showFigure(Ref<Pet>& figure, const PetRef& pet, const std::string& tag) {
    // Stage and figure are built on the first call for this reference. Later calls dress the same
    // figure, so `tag` has no effect on them.
    if (!figure) {
        Map::loadAssets(); // for the shadow, also in a scene without a map
        const auto stage = make<Map>(kStageWidth, kStageHeight, true);
        stage->config.scale.unit = kFigureScale;
        stage->setPosition(side_->flag(tag).center());
        stage->add<engine::Sprite>("#map_assets_shadow")->setScale(kShadowScale);
        side_->addChild(stage, kFigureDepth);
        figure = make<Pet>();
        figure->setAngle(std::numbers::pi / 2);
        figure->display(stage);
    }
    figure->clearAvatar();
    figure->setInfo(pet);
    figure->randomizeFrame();
}

void PetOperationScreen::transferEffect(const PetRef& before) {
    const Ref<Map> map = Map::current.lock();
    const MapEventRef stage = MapEventManager::getEventByTagOne(kStageEvent);
    // Also ends here while a pet is already on stage, so two runs don't overlap.
    if (!map || !npc_ || !stage || isOnStage()) return;
    const auto figure = make<Pet>();
    figure->setInfo(before);
    const Value info = stage->parsedInfo();
    takeStage(map, figure, map->tileToMap(MapEventManager::getEventCenterTile(stage)),
              info["angle"].isNumber() ? std::optional(info["angle"].number()) : std::nullopt);

    after(kEffectSeconds, [figure] { figure->getEffectGen()->castEffect(MiscConfig::effect_transfer); });
    // Looks the pet up by id when the timer fires, 1.1 seconds in and just after the effect at 1
    // second. If the pet is gone by then, the figure keeps its old look.
    after(kEffectSeconds + kRedressSeconds, [figure, id = *before->id] {
        if (const PetRef now = InfoPet::getPet(id)) figure->setInfo(now);
    });
    // Counted from the start like the other timers, which leaves the new look on stage for 1.9
    // seconds.
    after(kReturnSeconds, [this] { leaveStage(); });
}
