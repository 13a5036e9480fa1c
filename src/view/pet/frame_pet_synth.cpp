/*
 * Lets the player choose a pet, choose a material for it, compare the pet with the predicted
 * result and send the fusion. A tap in the main list goes through setPet, which fills the side
 * panel and then the material list; a tap on a material redraws only the comparison. petInfo_ is
 * the state these steps share, so it has to be set before the material list or the comparison is
 * built. The prediction is worked out on a copy for display, and the request itself carries just
 * the two pet ids. After the reply the detail and the list are read afresh from the model.
 */
#include "view/pet/frame_pet_synth.h"

#include "model/attr/combat_attr.h"
#include "model/hero/info_hero.h"
#include "model/pet/info_pet.h"
#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "runtime/sheet_util.h"
#include "ui/alert.h"
#include "ui/pop_msg.h"
#include "ui/style.h"
#include "ui/text_area.h"
#include "view/common/drop_slot.h"
#include "view/common/item_lists.h"
#include "view/common/pop_reward.h"
#include "view/hero/hero_screen_common.h"

#include <algorithm>

using HeroScreen::numbered;
using namespace PetOperation;

namespace {

constexpr double kSynthStarPitch = 15;
constexpr double kArrowScale = 0.8;
constexpr double kHintSize = 20;
constexpr int kPropDepth = 100;

int stageOf(const proto::petInfo& pet) {
    return InfoPet::getStage(pet).integer("job_level");
}

/// The material's growth as the target would have it, at the material's quality.
double growthAsTarget(const proto::petInfo& material, const proto::petInfo& target, std::string_view attr) {
    // Works on a copy, so the material's own record is untouched. Taking over the target's base_id
    // and level removes the differences that come from species stage and level, which leaves the
    // seeds to be compared on equal terms.
    proto::petInfo placed = material;
    placed.base_id = target.base_id;
    placed.level = target.level;
    return InfoPet::getGrowthValue(placed, attr);
}

}

/// The pets that may be fused into the target, with arrows where their growth is better.
class LIST_pet_synth final : public ListOf<PetRef> {
public:
    explicit LIST_pet_synth(const engine::Rect& box)
        : ListOf(box, {.cell = "cell_pet_synth", .extent = 120, .direction = DIRECTION_HORIZONTAL}) {
        setSelectEnabled(true);
        setSpace(0, 5);
    }

    // Call this before setItems: the arrows of each cell are worked out against this pet while the
    // cell is being filled.
    void setPetInfo(PetRef pet) { target_ = std::move(pet); }

private:
    void onCellInit(UILayout& ui, const Item& pet, int) override {
        ui.widgetOnFlag<DropSlot>("flag_slot", "slot_01")->setDrop({DropType::PET, pet});
        ui.hide("selected");
        // The number goes up in the lookup of the arrow, its last use in the round, so the rank
        // label and the arrow of one attribute share the same number.
        for (int number = 1; const std::string_view attr : CombatAttr::attrs) {
            const InfoHero::Rank rank = InfoPet::getAttrRank(*pet, attr);
            ui.createLabelOnFlag(numbered("flag_attr_rank_", number), rank.name,
                                 {.color = rank.color, .noLocal = true});
            // Cells are pooled, and the arrow moves while it hops.
            const auto arrow = ui.component(numbered("up_", number++));
            arrow->stopAllActions();
            arrow->setPosition(arrow->getDefaultPosition());
            arrow->setScale(kArrowScale);
            // Without a target no arrow is shown, and an equal growth does not count as better.
            const bool isBetter =
                target_ && growthAsTarget(*pet, *target_, attr) > InfoPet::getGrowthValue(*target_, attr);
            arrow->setVisible(isBetter);
            if (isBetter) Style::makePuyo(arrow, 1, kArrowScale);
        }
    }

    void onCellSelected(UILayout& ui, const Item&, bool selected, bool) override { ui.show("selected", selected); }

    PetRef target_;
};

void FRAME_pet_synth::open(const Ref<ClipOnMap>& npc) {
    make<FRAME_pet_synth>(npc)->openBeside(npc);
}

std::vector<PetRef> FRAME_pet_synth::getPetList() {
    // The filter drops pets whose job_level is 0. The smaller key comes first, and the stage is
    // negated so that higher stages lead within each group: a pet with a material at stage 3 has
    // {0, -3} and precedes {0, -1}, while a stage 5 pet without one has {1, -5} and follows both.
    return petsInOrder([](const proto::petInfo& pet) { return stageOf(pet) > 0; },
                       [](const proto::petInfo& pet) {
                           const bool hasMaterial = !InfoPet::getSynthListFor(pet).empty();
                           return std::vector<std::int64_t>{hasMaterial ? 0 : 1, -stageOf(pet)};
                       });
}

Ref<proto::petInfo> FRAME_pet_synth::resultOf(const proto::petInfo& pet, const proto::petInfo& material) {
    // The result starts as a copy of the pet, so its id, its quality and whatever is not set below
    // stay the pet's. The base_id changes only if the material's stage is strictly higher. Each
    // seed is chosen separately: hp_seed 5 and atk_seed 9 fused with 8 and 4 give 8 and 9, which
    // can be better than either pet.
    auto result = make<proto::petInfo>(pet);
    if (stageOf(material) > stageOf(pet)) result->base_id = material.base_id;
    result->level = std::max(*pet.level, *material.level);
    result->hp_seed = std::max(*pet.hp_seed, *material.hp_seed);
    result->atk_seed = std::max(*pet.atk_seed, *material.atk_seed);
    result->def_seed = std::max(*pet.def_seed, *material.def_seed);
    return result;
}

FRAME_pet_synth::FRAME_pet_synth(Ref<ClipOnMap> npc) : PetOperationScreen("frame_pet_transfer", std::move(npc)) {}

void FRAME_pet_synth::initUI() {
    closeButton();
    const auto list = createListOnFlag<LIST_pet_transfer_attr>("flag_list");
    list->setMarkFunc([](const proto::petInfo& pet) { return !InfoPet::getSynthListFor(pet).empty(); });
    list->addTap([this](const auto& tap) {
        setPet(tap.data);
        switchEffect(true);
    });
    // This has to come before the lines below, which place their widgets on side_.
    initPanels(list, "没有可以融合的宠物", "frame_pet_synth_side");
    materials_ = side_->createListOnFlag<LIST_pet_synth>("flag_list");
    materials_->setTapGroup();
    materials_->setEmptyText(getSrcText("没有可融合的对象"));
    materials_->addTap([this](const auto&) { refreshPropUI(); });
    side_->expose("flag_list", materials_);
    cost_ = side_->createListOnFlag<CostList>("flag_mat");
    // Both panels sit on the same flag, and refreshPropUI shows one of them at a time.
    propUI_ = side_->createUIOnFlag("flag_prop", "com_pet_synth", {.zorder = kPropDepth});
    propUpUI_ = side_->createUIOnFlag("flag_prop", "com_pet_synth_up", {.zorder = kPropDepth});
    side_->expose("propUI", propUI_);
    side_->expose("propUpUI", propUpUI_);
    propUI_->createTextAreaOnFlag("flag_desc")
        ->setText(StringUtil::expandLineBreaks(getSrcText(
            "同种类同品质的宠物可以进行融合\\n融合素材至少有一项属性成长较高\\n融合成功后返回对象的转化资源")));
    side_->button("confirm_pb", [this] { confirm(); });
    const std::string hint = Localization::getLoneText("FRAME_pet_synth");
    // The text is captured by value because the button outlives this function. With no text the
    // button is hidden.
    side_->button("hint", [hint] { POP_msg::open(hint, {.size = kHintSize, .align = Style::left}); })
        ->setVisible(!hint.empty());

    const std::vector<PetRef> pets = getPetList();
    list_->setItems(pets);
    // With no pets the side panel stays hidden and petInfo_ stays unset, which is why confirm and
    // refreshDetail check it.
    side_->setVisible(!pets.empty());
    if (!pets.empty()) setPet(pets.front());
}

void FRAME_pet_synth::setPet(const PetRef& pet) {
    // Comes first because refreshSynthList and the panels it redraws read petInfo_ instead of
    // taking the pet as an argument.
    petInfo_ = pet;
    refreshListSelected();
    showStars(*side_, *pet, "star", kSynthStarPitch);
    showFigure(figure_, pet, "flag_unit");
    side_->createLabelOnFlag("flag_name", InfoPet::getName(*pet),
                             {.color = InfoHero::getQualityColor(pet->quality), .noLocal = true});
    side_->replaceLabelOnFlag("flag_score", {InfoPet::getScore(*pet)});
    const InfoHero::Progress progress = InfoPet::getExp(*pet);
    side_->replaceLabelOnFlag("flag_level", {progress.shownLevel, progress.shownJobMax});
    refreshSynthList();
    // The price depends on the pet's quality alone, so choosing another material does not have to
    // refresh it.
    cost_->setItems(
        itemCounts(CsvParser::getCsvData("pet_quality", pet->quality), "synthetic_item_", "synthetic_item_num_"));
}

void FRAME_pet_synth::refreshSynthList() {
    materials_->setPetInfo(petInfo_);
    materials_->setItems(InfoPet::getSynthListFor(*petInfo_));
    // Preselects the first candidate, so the comparison appears without a tap. An empty list
    // clears the selection, and refreshPropUI then falls back to the description. That call is
    // made directly because the handler set in initUI answers taps.
    materials_->setSelectedIndex(materials_->items().empty() ? std::nullopt : std::optional(1));
    refreshPropUI();
}

void FRAME_pet_synth::refreshPropUI() {
    const std::optional<PetRef> material = materials_->getSelectedItem();
    propUI_->setVisible(!material);
    propUpUI_->setVisible(material.has_value());
    // The first dereference opens the optional and the second the reference to the pet.
    material ? showResult(*propUpUI_, **material) : showDescription(*propUI_);
}

void FRAME_pet_synth::showDescription(UILayout& ui) {
    showGrowth(ui, *petInfo_);
    ui.replaceLabelOnFlag("flag_score", {InfoPet::getScore(*petInfo_)});
}

void FRAME_pet_synth::showResult(UILayout& ui, const proto::petInfo& material) {
    const proto::petInfo& pet = *petInfo_;
    const Ref<proto::petInfo> result = resultOf(pet, material);
    for (int number = 1; const std::string_view attr : CombatAttr::attrs) {
        const std::string n = std::to_string(number++);
        ui.createLabelOnFlag("flag_attr_" + n, CombatAttr::getAttrName(attr));
        const double before = InfoPet::getGrowthValue(pet, attr);
        const double after = InfoPet::getGrowthValue(*result, attr);
        // Two passes fill the two columns of an attribute: for the first one, "flag_attr_rank_1"
        // gets the present grade and growth, and "flag_attr_rank_1_new" those of the result. Only
        // the second column is coloured by how the value changes. The raw pointer stays valid
        // because `result` is held until the function ends.
        for (const auto& [suffix, record, value, colour] :
             {std::tuple{"", &pet, before, Style::font3},
              {"_new", result.get(), after, Style::getPropColor(before, after)}}) {
            HeroScreen::showGradeWithGrowth(ui, "flag_attr_rank_" + n + suffix, InfoPet::getAttrRank(*record, attr),
                                            fmt::format("{:.2f}", value), colour);
        }
    }
    const std::int64_t score = InfoPet::getScore(pet);
    const std::int64_t resultScore = InfoPet::getScore(*result);
    ui.replaceLabelOnFlag("flag_score", {score});
    ui.replaceLabelOnFlag("flag_score_new", {resultScore}, {.color = Style::getPropColor(score, resultScore)});
    showStars(ui, pet, "star", kSynthStarPitch);
    showStars(ui, *result, "star_new", kSynthStarPitch);
    ui.replaceLabelOnFlag("flag_level", {InfoPet::getExp(pet).shownLevel});
    // The label shows the level as getExp presents it, but the colour comes from comparing the
    // stored levels.
    ui.replaceLabelOnFlag("flag_level_new", {InfoPet::getExp(*result).shownLevel},
                          {.color = Style::getPropColor(pet.level, result->level)});
}

void FRAME_pet_synth::refreshList() {
    list_->setItems(getPetList(), true);
    refreshListSelected();
}

void FRAME_pet_synth::refreshDetail() {
    if (!petInfo_) return;
    // Looks the pet up again by id, since the record held here may be out of date after a fusion.
    // If the pet is no longer found, the panel is left as it was.
    if (const PetRef pet = InfoPet::getPet(petInfo_->id)) setPet(pet);
}

void FRAME_pet_synth::confirm() {
    const std::optional<PetRef> material = materials_->getSelectedItem();
    if (!petInfo_ || !material) return Alert::open(getSrcText("未选择融合素材"));
    // The callback holds a reference to the screen, so the screen still exists when the reply is
    // handled. The detail is refreshed before the list, so petInfo_ is already the current record
    // when the list marks its selection again. The reward pop-up is skipped when nothing is given
    // back.
    const auto fused = [screen = refOf(this)](const proto::pet_synth::Reply& reply) {
        if (!reply.rewards->empty()) POP_reward::openMixed(reply.rewards, {}, getSrcText("返还物品"));
        screen->refreshDetail();
        screen->refreshList();
    };
    InfoPet::synth(petInfo_->id, (*material)->id, safeFunc(fused));
}
