/*
 * Builds the cards on which the heroes and pets of a stored team can be looked at but not changed.
 * CopyCard holds the shared part: the index label, the figure on its small stage, the stars, the
 * attribute values and the slots. The hero and pet cards work in two steps: initUI creates the
 * widgets, taps and an empty figure, then refresh fills them from the record and may run again.
 * The perk and talent cards have one list and fill it in initUI. Widgets are found again by their
 * tags, so initUI has to come before refresh.
 */
#include "view/arena/copy_cards.h"

#include "model/attr/copy_attr.h"
#include "model/card/info_card.h"
#include "model/drop/reward_info.h"
#include "model/equip/info_equip.h"
#include "model/hero/info_hero.h"
#include "model/params/info_params.h"
#include "model/pet/info_pet.h"
#include "model/sigil/info_sigil.h"
#include "proto/records/artifact.h"
#include "proto/records/card.h"
#include "proto/records/hero.h"
#include "proto/records/pet.h"
#include "runtime/csv_parser.h"
#include "runtime/icon_manager.h"
#include "runtime/localization.h"
#include "runtime/string_util.h"
#include "ui/alert.h"
#include "ui/style.h"
#include "ui/ui_manager.h"
#include "view/artifact/frame_artifact.h"
#include "view/card/frame_card.h"
#include "view/common/drop_slot.h"
#include "view/common/tiny_hint.h"
#include "view/equip/frame_equip_detail.h"
#include "view/hero/frame_perk_select.h"
#include "view/hero/frame_skill_detail.h"
#include "view/hero/hero_display.h"
#include "view/hero/hero_screen_common.h"
#include "view/hero/sigil_disk.h"
#include "view/pet/frame_pet_equip_detail.h"
#include "view/pet/frame_pet_skill_detail.h"
#include "view/pet/list_pet_passive.h"
#include "view/sigil/frame_sigil_hero.h"
#include "world/map/map.h"
#include "world/unit/hero_copy.h"
#include "world/unit/pet.h"

#include <cmath>

namespace {

constexpr int kEquipSlots = 4;
constexpr int kCardPos = 1;
// Of 255, like kFullOpacity: an empty slot stays visible but faint.
constexpr double kEmptyOpacity = 100;
constexpr double kFullOpacity = 255;
constexpr double kHeroStarPitch = 18;
constexpr double kPetStarPitch = 20;
constexpr int kPeakStarFrame = 4;
constexpr double kShadowScale = 0.5;
constexpr double kSigilOverDiskOpacity = 120;
constexpr engine::Size kStageSize{96, 48};
constexpr double kListSpacing = 5;

// Gives the tags of numbered widgets: "equip_" and 3 make "equip_3". The slots are created under
// these names and looked up by them in refresh, so both places must use the same prefix.
std::string numbered(std::string_view tag, int number) {
    return std::string(tag) + std::to_string(number);
}

bool isParamOn(std::string_view code) {
    return *InfoParams::getValue(code) == 1;
}

/// The scale at which units stand on the map that is shown, or on a plain one.
double unitScale() {
    const MapConfig::Scale scale = [] {
        if (const auto map = Map::current.lock()) return map->config.scale;
        return MapConfig::Scale{};
    }();
    return scale.map * scale.unit;
}

}

// ---- What all cards share

CopyCard::CopyCard(std::string layout, CopyCardOf of) : UI_base(std::move(layout)), of_(std::move(of)) {}

// The derived cards call this first in their own initUI. The index is optional, and without one
// its label is taken away.
void CopyCard::initUI() {
    if (of_.index) {
        replaceLabelOnFlag("flag_index", {*of_.index});
    } else {
        removeLabelOnFlag("flag_index");
    }
    blockTouches("bg");
}

// Puts the figure on a small Map of its own, because a unit is displayed on a map. The figure
// carries no hero or pet yet; refresh sets that later.
void CopyCard::standFigure(const Ref<engine::Node>& figure) {
    Map::loadAssets(); // for the shadow, also in a scene without a map
    const auto stage = make<Map>(kStageSize.width, kStageSize.height, true);
    // unitScale is already the product of both scales, so the stage's map scale is 1 to avoid
    // applying it twice: a map scale of 0.5 and a unit scale of 1.2 give 0.6 here.
    stage->config.scale.unit = unitScale();
    stage->config.scale.map = 1;
    stage->setPosition(flag("flag_unit").center());
    stage->add<engine::Sprite>("#map_assets_shadow")->setScale(kShadowScale);
    addChild(stage, kLabelDepth + 10);
    expose("figure", figure);
    // The cast is used without a check, so the figure handed in must be a Unit, as HeroCopy and
    // Pet are.
    const auto unit = figure.as<Unit>();
    unit->setAngle(0);
    unit->display(stage);
}

// The kind is a STAR_TYPE value of InfoHero for pets too, since both cards get an InfoHero::Stars.
// PEAK picks frame 4, other kinds frame 1.
void CopyCard::showStars(int kind, int count, double pitch) {
    const int frame = kind == static_cast<int>(InfoHero::STAR_TYPE::PEAK) ? kPeakStarFrame : 1;
    UIUtil::createStar(*this, "star", count, {.dx = pitch, .align = Style::center, .frame = frame});
}

// Flags are numbered by the place of the attribute in CombatAttr::attrs, from 1. The rank and
// growth labels of both cards count the same way, so a new order there moves the whole set
// together. Fractions are dropped: 12.9 shows as 12.
void CopyCard::showAttributeValues(const AttrSet& values) {
    int number = 0;
    for (const std::string_view attr : CombatAttr::attrs) {
        ++number;
        createLabelOnFlag(numbered("flag_attr_", number), CombatAttr::getAttrName(attr));
        createLabelOnFlag(numbered("flag_attr_value_", number), static_cast<std::int64_t>(values[attr]));
    }
}

// Callers build the entry even when the piece is missing, so it may hold a null reference;
// isPresent keeps such an entry away from setDrop.
void CopyCard::fillSlot(DropSlot& slot, const rewardInfo& entry, bool isPresent) {
    slot.setVisible(true);
    if (isPresent) {
        slot.setDrop(entry);
    } else {
        slot.clearDrop();
    }
    slot.setOpacity(isPresent ? kFullOpacity : kEmptyOpacity);
}

// ---- The hero card

namespace {

Ref<const proto::cardInfo> cardOf(const proto::heroInfo& hero) {
    return InfoCard::getCardOnHero(hero, kCardPos);
}

// Both parameters must be on. initBelt creates the artifact slot by this answer and refreshBelt
// looks it up by the same one, so the answer has to hold between the two.
bool hasArtifactBelt() {
    return isParamOn("sigil") && isParamOn("artifact");
}

}

CELL_arena_look::CELL_arena_look(HeroRef hero, CopyCardOf of)
    : CopyCard("cell_arena_look", std::move(of)), hero_(std::move(hero)) {}

void CELL_arena_look::initUI() {
    CopyCard::initUI();
    for (int slot = 1; slot <= kEquipSlots; ++slot) {
        const auto place = widgetOnFlag<DropSlot>(numbered("equip_", slot), "slot_01");
        // The piece is looked up at the tap, so a tap on an empty slot opens nothing.
        place->addTap([this, slot] {
            if (const EquipRef piece = InfoEquip::getEquipOnHero(*hero_, slot))
                FRAME_equip_detail::openCopy(piece, hero_);
        });
    }
    initBelt();
    button("pet_icon",
           [this] { TinyHint::open(component("pet_icon")->getGlobalPosition(), getSrcText("宠物附加属性")); });
    figure_ = make<HeroCopy>();
    standFigure(figure_);
}

void CELL_arena_look::initBelt() {
    // With the artifact parameter on but the sigil parameter off, the belt falls back to the plain
    // layout without either part.
    const char* layout = hasArtifactBelt()    ? "frame_hero_skill_2"
                         : isParamOn("sigil") ? "frame_hero_skill_1"
                                              : "frame_hero_skill";
    belt_ = createUIOnFlag("flag_belt", layout, {.zorder = kLabelDepth + 20});
    belt_->removeLabelOnFlag("card_closed");
    belt_->hide("card_opening");
    // These marks have no action on a card that is just looked at.
    for (const char* tag : {"card_select", "card_up1", "card_up2", "card_up3"}) belt_->hide(tag);

    // Mask and icon of the skill share one node so that a press on the button moves them together.
    // The node stands on the slot's center, so its children sit at the origin.
    skillGroup_ = belt_->add<engine::Node>();
    skillGroup_->setCascade(true);
    skillGroup_->setPosition(belt_->flag("slot_skill").center());
    skillGroup_->setDepth(kLabelDepth);
    belt_->component("skill_mask")->moveToParent(*skillGroup_);
    belt_->component("skill_mask")->setPosition({});
    belt_->button("skill_bg", [this] { FRAME_skill_detail::open(InfoHero::getSkill(*hero_), hero_); })
        ->setTapGroup("button_click", skillGroup_);

    // The slot and the background behind it share this action, so a tap on either opens the card;
    // without a card nothing happens.
    const auto openCard = [this] {
        if (const auto card = cardOf(*hero_)) FRAME_card::openCopy(card);
    };
    belt_->widgetOnFlag<DropSlot>("card_slot", "slot_01")->addTap(openCard);
    belt_->tapArea("card_bg", openCard);
    if (hasArtifactBelt()) {
        for (const char* tag : {"artifact_select", "artifact_up1", "artifact_up2", "artifact_up3"}) belt_->hide(tag);
        belt_->removeLabelOnFlag("artifact_closed");
        const auto openArtifact = [this] {
            if (hero_->artifact.has()) {
                // The artifact is an optional part of the hero's record, so the screen gets a
                // separate object made from it.
                FRAME_artifact::openCopy(make<proto::artifactInfo>(*hero_->artifact), hero_);
            }
        };
        belt_->widgetOnFlag<DropSlot>("artifact_slot", "slot_01")->addTap(openArtifact);
        belt_->tapArea("artifact_bg", openArtifact);
    }
    // Asks the layout instead of the parameter, so the plain belt, which may lack this part, gets
    // no tap for it.
    if (belt_->hasComponent("sigil_bg")) {
        belt_->tapArea("sigil_bg", [this] {
            if (InfoSigil::checkHeroOpen(*hero_)) return FRAME_sigil_hero::open(hero_, true);
            // For a hero whose sigils are still closed, the needed level from row 1 is turned into
            // stars and a level within them. Job levels are shown one higher: a jobLevel of 2 with
            // a shownLevel of 30 fills {1} with 3 and {2} with 30.
            const int level = CsvParser::getCsvData("sigil_set", 1).integer("hero_level");
            const InfoHero::Tier tier = InfoHero::getFinalLevel(*hero_, level, true);
            Alert::open(StringUtil::replace(getSrcText("等级到达{1}星{2}级开启"), tier.jobLevel + 1, tier.shownLevel));
        });
    }
}

// Needs of_.copy to be set, because score and attributes dereference it; the index may be absent.
// The avatar is cleared before the hero is set, so a repeated refresh starts from an empty figure.
void CELL_arena_look::refresh() {
    const proto::heroInfo& hero = *hero_;
    const InfoHero::Stars stars = InfoHero::getStar(hero);
    showStars(static_cast<int>(stars.type), stars.count, kHeroStarPitch);
    figure_->clearAvatar();
    figure_->setInfo(hero_, of_.copy);
    figure_->randomizeFrame();
    HeroDisplay::showName(*this, hero);
    HeroDisplay::showJobLine(*this, hero);
    replaceLabelOnFlag("flag_score", {CopyAttr::getHeroScore(hero, *of_.copy)});
    replaceLabelOnFlag("flag_level", {InfoHero::getExp(hero).shownLevel});
    refreshAttributes();
    refreshGear();
    refreshBelt();
}

void CELL_arena_look::refreshAttributes() {
    const CombatAttr::HeroAttr attributes = CopyAttr::getHeroAttr(*hero_, *of_.copy);
    // Finalizing works on a copy, so the pet's share below is read from the result as it came.
    AttrSet values = attributes.attrs;
    CombatAttr::finalize(values, {}, true);
    showAttributeValues(values);
    bool showsPetShare = false;
    int number = 0;
    for (const std::string_view attr : CombatAttr::attrs) {
        const std::string ending = std::to_string(++number);
        const InfoHero::Rank rank = InfoHero::getAttrRank(*hero_, attr);
        createLabelOnFlag("flag_attr_rank_" + ending, rank.name, {.color = rank.color});
        // A hero without a pet share counts as 0 for each attribute. Zero removes the label, which
        // may still stand from an earlier refresh, and the icon with the explanation shows if at
        // least one share is not zero.
        const double share = attributes.petShare ? (*attributes.petShare)[attr] : 0;
        if (share != 0) {
            createLabelOnFlag("flag_attr_pet_" + ending, "+" + std::to_string(static_cast<std::int64_t>(share)),
                              {.noLocal = true});
            showsPetShare = true;
        } else {
            removeLabelOnFlag("flag_attr_pet_" + ending);
        }
    }
    show("pet_icon", showsPetShare);
}

void CELL_arena_look::refreshGear() {
    // The icon of the first slot depends on the hero's job: the job's class number is the frame.
    component("equip_icon_1")->setFrame(InfoHero::getJob(*hero_).integer("class"));
    for (int slot = 1; slot <= kEquipSlots; ++slot) {
        const EquipRef piece = InfoEquip::getEquipOnHero(*hero_, slot);
        fillSlot(*getMember(numbered("equip_", slot)).as<DropSlot>(), {DropType::EQUIP, piece}, piece != nullptr);
    }
}

void CELL_arena_look::refreshBelt() {
    const auto card = cardOf(*hero_);
    // Icon and caption fill the place of the card and give way once there is one.
    belt_->show("card_icon", !card);
    belt_->show("card_caption", !card);
    fillSlot(*belt_->getMember("card_slot").as<DropSlot>(), {DropType::CARD, card}, card != nullptr);
    if (card) {
        belt_->createLabelOnFlag("flag_card_name", CsvParser::getCsvData("card", *card->base_id).text("name"));
    } else {
        belt_->removeLabelOnFlag("flag_card_name");
    }
    if (hasArtifactBelt()) {
        // Without an artifact this is a null reference, which fillSlot turns into a faint empty
        // slot.
        const auto artifact =
            hero_->artifact.has() ? make<proto::artifactInfo>(*hero_->artifact) : Ref<const proto::artifactInfo>{};
        fillSlot(*belt_->getMember("artifact_slot").as<DropSlot>(),
                 {.type = DropType::ARTIFACT, .info = artifact, .heroInfo = hero_, .isCopy = true},
                 artifact != nullptr);
    }
    const int skill = InfoHero::getSkill(*hero_);
    belt_->createLabelOnFlag("flag_skill_name", CsvParser::getCsvData("skill", skill).text("name"));
    const auto icon =
        belt_->createIconOnFlag("slot_skill", IconManager::getSkillIcon(skill), {.fit = SCALE_TYPE::FILL});
    // createIconOnFlag puts the icon on the belt itself, so after each refresh it must be moved
    // into the group again, to the origin where the mask is.
    icon->moveToParent(*skillGroup_);
    icon->setPosition({});
    refreshSigils();
}

void CELL_arena_look::refreshSigils() {
    const auto backdrop = belt_->getComponentByTag<UIComponent>("sigil1");
    // A belt layout without this backdrop has no sigils to show.
    if (!backdrop) return;
    const bool isOpen = InfoSigil::checkHeroOpen(*hero_);
    backdrop->setFrame(isOpen ? 1 : 2);
    // The old disk goes before the new state is known, and the member is emptied with it; a hero
    // whose sigils are closed is then left without a disk.
    if (sigilDisk_) std::exchange(sigilDisk_, {})->removeFromParent();
    // An earlier refresh may have dimmed the backdrop for a disk that is now gone.
    backdrop->setOpacity(kFullOpacity);
    if (isOpen && belt_->hasComponent("sigil")) {
        const engine::Rect place = belt_->flag("flag_sigil");
        sigilDisk_ = createSigilDisk(*hero_, place.width);
    }
    // From back to front: disk, backdrop, then the "sigil" component. The backdrop lies over the
    // disk, so it is dimmed to 120 of 255 to let the disk show through.
    if (sigilDisk_) {
        sigilDisk_->setPosition(belt_->flag("flag_sigil").center());
        belt_->addChild(sigilDisk_, kListDepth);
        belt_->expose("sigilDisk", sigilDisk_);
        backdrop->setOpacity(kSigilOverDiskOpacity);
        backdrop->setDepth(kListDepth + 1);
        belt_->component("sigil")->setDepth(kListDepth + 2);
    }
    // Set again at each refresh, because the disk that the tap moved before has been removed;
    // without a disk the backdrop moves instead.
    belt_->component("sigil_bg")->setTapGroup("button_click", sigilDisk_ ? sigilDisk_ : Ref<engine::Node>(backdrop));
}

// ---- The pet card

namespace {

/// The growth shown beside a pet's grade: its ratio times its quality's, to two places, cut off.
double growthOf(const proto::petInfo& pet, std::string_view attr) {
    const Row quality = CsvParser::getCsvData("pet_quality", *pet.quality);
    const double value = InfoPet::getAttrRatio(pet, attr) / 100 * quality.number(std::string(attr) + "_ratio");
    // The small addend makes up for binary fractions: a ratio of 29 with a quality of 1 gives
    // 0.29, and times 100 that is 28.999999999999996, which floor alone would turn into 0.28.
    return std::floor(value * 100 + 1e-9) / 100;
}

}

CELL_arena_look_pet::CELL_arena_look_pet(PetRef pet, CopyCardOf of)
    : CopyCard("cell_arena_look_pet", std::move(of)), pet_(std::move(pet)) {}

void CELL_arena_look_pet::initUI() {
    CopyCard::initUI();
    // The two skill taps keep this row themselves and do not look at the pet again.
    const Row kind = InfoPet::getStage(*pet_);
    widgetOnFlag<DropSlot>("slot_food", "slot_04")->setDetailEnabled(true);
    tapArea("attack_bg", [kind] { FRAME_pet_skill_detail::openAttack(kind); });
    tapArea("skill_bg", [kind] { FRAME_pet_skill_detail::openSkill(kind); });
    for (int slot = 1; slot <= kEquipSlots; ++slot) {
        widgetOnFlag<DropSlot>(numbered("equip_", slot), "slot_01")->addTap([this, slot] {
            // Equipment of a pet is stored as item numbers by slot, counted from 1; a number that
            // is not above 0 means an empty slot.
            if (pet_->equip[slot] > 0) FRAME_pet_equip_detail::open(pet_, static_cast<int>(*pet_->equip[slot]));
        });
    }
    const auto figure = make<Pet>();
    // refresh casts this member back to Pet without a check, so nothing else may be stored in it.
    figure_ = figure;
    standFigure(figure);
}

void CELL_arena_look_pet::refresh() {
    const proto::petInfo& pet = *pet_;
    const Row kind = InfoPet::getStage(pet);
    const auto figure = figure_.as<Pet>();
    figure->clearAvatar();
    figure->setInfo(pet_);
    figure->randomizeFrame();
    const InfoHero::Stars stars = InfoPet::getStar(pet);
    showStars(static_cast<int>(stars.type), stars.count, kPetStarPitch);
    createLabelOnFlag("flag_name", InfoPet::getName(pet),
                      {.color = InfoHero::getQualityColor(*pet.quality), .noLocal = true});
    replaceLabelOnFlag("flag_score", {CopyAttr::getPetScore(pet)});
    replaceLabelOnFlag("flag_level", {InfoPet::getExp(pet).shownLevel});
    createLabelOnFlag("flag_attack_name", kind.text("attack_name"));
    createIconOnFlag("flag_attack_icon", IconManager::getSkillIconPath(kind.text("attack_pic")),
                     {.fit = SCALE_TYPE::FILL});
    createLabelOnFlag("flag_skill_name", kind.text("skill_name"));
    createIconOnFlag("flag_skill_icon", IconManager::getSkillIconPath(kind.text("skill_pic")),
                     {.fit = SCALE_TYPE::FILL});
    // The masks are raised above the label depth so that they cover the icons just created.
    for (const char* mask : {"attack_mask", "skill_mask"}) component(mask)->setDepth(kLabelDepth + 1);

    const int food = kind.integer("food_item");
    getMember("slot_food").as<DropSlot>()->setDrop({DropType::ITEM, ItemCount{food, 1}});
    // An item missing from the sheet leaves the name blank, where the lookups by getCsvData assume
    // that their row exists.
    const Row foodRow = CsvParser::findCsvData("item", food);
    createLabelOnFlag("flag_food_name", foodRow ? foodRow.text("name") : "");
    refreshAttributes();
    for (int slot = 1; slot <= kEquipSlots; ++slot) {
        // An unset slot reads as 0 and is shown empty; the entry built from it is then ignored by
        // fillSlot.
        const std::int64_t item = pet.equip[slot].valueOr(0);
        fillSlot(*getMember(numbered("equip_", slot)).as<DropSlot>(),
                 {DropType::ITEM, ItemCount{static_cast<int>(item), 1}}, item > 0);
    }
}

void CELL_arena_look_pet::refreshAttributes() {
    AttrSet values = CopyAttr::getPetAttr(*pet_);
    CombatAttr::finalize(values, {}, true);
    showAttributeValues(values);
    int number = 0;
    for (const std::string_view attr : CombatAttr::attrs) {
        // growthOf has already cut the value to two places, so the format does not round it up:
        // 1.237 shows as 1.23, not 1.24.
        HeroScreen::showGradeWithGrowth(*this, numbered("flag_attr_rank_", ++number), InfoPet::getAttrRank(*pet_, attr),
                                        fmt::format("{:.2f}", growthOf(*pet_, attr)), Style::font3);
    }
}

// ---- The perks card

CELL_hero_peak_look::CELL_hero_peak_look(HeroRef hero, CopyCardOf of)
    : CopyCard("cell_hero_peak_look", std::move(of)), hero_(std::move(hero)) {}

void CELL_hero_peak_look::initUI() {
    CopyCard::initUI();
    const auto list = createListOnFlag<LIST_hero_perk>("flag_list");
    list->setTapGroup();
    list->useHolder();
    list->setSpace(kListSpacing, kListSpacing);
    // The index of the tap is passed on unchanged, so the list and openLook must count the perks
    // alike.
    list->addTap([this](const auto& tap) { FRAME_perk_select::openLook(hero_, tap.index); });
    list->showTiersOf(*hero_);
}

// ---- The talents card

CELL_pet_peak_look::CELL_pet_peak_look(PetRef pet, CopyCardOf of)
    : CopyCard("cell_pet_peak_look", std::move(of)), pet_(std::move(pet)) {}

void CELL_pet_peak_look::initUI() {
    CopyCard::initUI();
    const int species = InfoPet::getStage(*pet_).integer("base_id");
    std::vector<PetTalent> talents;
    for (const Row& row : CsvParser::getCsvRaw("pet_passive")) {
        if (row.integer("pet_id") != species) continue;
        // A talent is open once the pet's passive level reaches its own: at level 3, those of
        // levels 1 to 3 are open. An unset level counts as 0.
        talents.push_back({.csv = row, .open = row.integer("level") <= pet_->passive_level.valueOr(0)});
    }
    // The search below takes the last open talent as the best one, so the order by id matters: ids
    // are expected to rise with the level.
    std::ranges::stable_sort(talents, {}, [](const PetTalent& talent) { return talent.csv.id(); });
    const auto list = createListOnFlag<LIST_pet_passive>("flag_list");
    list->useHolder();
    list->setSpace(kListSpacing, kListSpacing);
    list->setItems(talents);
    // Without talents there is no first entry to fall back on, and front on an empty vector is
    // undefined.
    if (talents.empty()) return;

    // Searches from the end: with the first three of five open, the third is named in gold. With
    // none open, the first one is named in the plain color.
    const auto lastOpen = std::ranges::find_if(talents.rbegin(), talents.rend(), &PetTalent::open);
    const bool anyOpen = lastOpen != talents.rend();
    const Row best = anyOpen ? lastOpen->csv : talents.front().csv;
    createLabelOnFlag("flag_passive_name", best.text("name"), {.color = anyOpen ? Style::golden : Style::font1});
    createIconOnFlag("flag_icon", IconManager::getSkillIconPath(best.text("pic")), {.fit = SCALE_TYPE::FILL});
    component("skill_mask")->setDepth(kLabelDepth + 1);
}
