/*
 * Shows one pet with its figure, experience, attributes, skills, food and equipment, either as a
 * full screen with a bag side or as a detail view with a separate layout. init sets up the
 * controls and the figure first, then showPet fills them from petInfo_, and only the full screen
 * subscribes to changes. A change to this pet leads through refreshDetail, which swaps petInfo_
 * for the current record and calls showPet again. Renaming and releasing send requests through
 * InfoPet and do not alter petInfo_ themselves.
 */
#include "view/pet/frame_pet.h"

#include "engine/director.h"
#include "model/attr/combat_attr.h"
#include "model/item/info_item.h"
#include "model/pet/info_pet.h"
#include "runtime/csv_parser.h"
#include "runtime/game_config.h"
#include "runtime/icon_manager.h"
#include "runtime/localization.h"
#include "runtime/manager_info.h"
#include "ui/alert.h"
#include "ui/pop_manager.h"
#include "ui/pop_notice_input.h"
#include "ui/style.h"
#include "view/common/drop_slot.h"
#include "view/common/pop_reward.h"
#include "view/hero/hero_display.h"
#include "view/hero/hero_screen_common.h"
#include "view/pet/frame_pet_dismiss.h"
#include "view/pet/frame_pet_skill_detail.h"
#include "world/map/map.h"
#include "world/unit/pet.h"

using HeroScreen::numbered;

namespace {

constexpr double kPetDesignWidth = 960;
constexpr double kColumnWidth = 100;
constexpr int kMostExtraColumns = 2;
constexpr double kStarPitch = 20;
constexpr int kPeakStarFrame = 3;
constexpr double kPencilRoom = 30;
constexpr double kRefusingOpacity = 100;
constexpr double kPetStageWidth = 96, kPetStageHeight = 48;
constexpr double kFigureScale = 2;

/// The source text that says why the pet cannot be released at present; null if it can.
const char* releaseObstacle(const proto::petInfo& pet) {
    // The first reason that applies is the one given, so a locked pet in the team is reported as
    // being in the team.
    if (pet.pos > 0) return "不能转化队伍中的宠物";
    if (pet.locked == 1) return "宠物已锁定";
    return nullptr;
}

bool checkName(const std::string& name) {
    if (!StringUtil::checkNameLegal(name)) return false;
    // Length is counted in UTF-8 characters and not in bytes, and both limits are themselves
    // allowed. A name of two Chinese characters counts as 2, although it takes 6 bytes.
    const int length = StringUtil::utf8len(name);
    const bool fits = length >= GameConfig::pet_name_len_min && length <= GameConfig::pet_name_len_max;
    if (!fits) Alert::open(getSrcText("名字长度超出范围"));
    return fits;
}

}

Ref<FRAME_pet> FRAME_pet::open(const PetRef& petInfo) {
    return open(petInfo, {});
}

Ref<FRAME_pet> FRAME_pet::openDetail(const PetRef& petInfo) {
    return openDetail(petInfo, {});
}

Ref<FRAME_pet> FRAME_pet::open(const PetRef& petInfo, Options options) {
    const auto screen = make<FRAME_pet>(petInfo, std::move(options), false);
    PopManager::open(screen);
    return screen;
}

Ref<FRAME_pet> FRAME_pet::openDetail(const PetRef& petInfo, Options options) {
    const auto screen = make<FRAME_pet>(petInfo, std::move(options), true);
    PopManager::open(screen);
    return screen;
}

FRAME_pet::FRAME_pet(PetRef petInfo, Options options, bool isDetail)
    : UI_base(isDetail ? "frame_pet_detail" : "frame_pet", BIG_TYPE::POP), petInfo_(std::move(petInfo)),
      options_(std::move(options)), isDetail_(isDetail) {}

// The order is needed: showPet uses foodSlot_ and unit_, which initUI and initFigure create. The
// detail view does not subscribe, so it keeps showing the pet as it was handed over.
void FRAME_pet::init() {
    initUI();
    initFigure();
    showPet();
    if (!isDetail_) subscribe();
}

void FRAME_pet::initUI() {
    blockTouches("bg");
    if (isDetail_) {
        const bool isShow = options_.openType == OPEN_TYPE::SHOW;
        button("bt_show", [this] {
            // Only the first action is used, and an empty list makes the button do nothing.
            if (!options_.actions.empty()) options_.actions.front()(*this);
        })->setVisible(isShow);
    } else {
        component("bg")->setOpacity(0);
        // Widening comes before initBagSide because it changes the flags that the bag side is laid
        // out on, and it sets moreWidth_.
        widenBagSide();
        initBagSide();
        closeButton();
        button("bt_dismiss", [this] { release(); });
        tapArea("name_change", [this] { rename(); });
    }
    createBarByTag("exp_bar");
    foodSlot_ = widgetOnFlag<DropSlot>("slot_food", "slot_04");
    foodSlot_->setDetailEnabled(true);
    const Row stage = InfoPet::getStage(*petInfo_);
    // The stage is looked up at the time of the tap, as refreshDetail may have replaced petInfo_
    // since this handler was set.
    tapArea("attack_bg", [this] { FRAME_pet_skill_detail::openAttack(InfoPet::getStage(*petInfo_)); });
    tapArea("skill_bg", [this] { FRAME_pet_skill_detail::openSkill(InfoPet::getStage(*petInfo_)); });
    initSlots();
    if (hasComponent("lock")) {
        button("lock", [this] { InfoPet::lock(petInfo_->id); })->setDepth(kLabelDepth + 2);
    }
}

void FRAME_pet::initFigure() {
    Map::loadAssets(); // for its shadow, in a scene without a map
    // The figure is a world unit and needs a map to stand on, so a small one is added to the
    // screen as its stage. It has no pet data until showPet calls setInfo.
    const auto stage = make<Map>(kPetStageWidth, kPetStageHeight, true);
    stage->config.scale.unit = kFigureScale;
    stage->setPosition(flag("flag_unit").center());
    addChild(stage, kListDepth);
    unit_ = make<Pet>();
    unit_->setAngle(0);
    unit_->display(stage);
    expose("figure", unit_);
}

void FRAME_pet::widenBagSide() {
    const double spare = std::max(getBigWidth(), engine::Director::viewSize().width) - kPetDesignWidth;
    // Only whole columns are added. A view 1170 wide leaves 210 spare, which gives 2 columns and
    // 200 more width; 1500 leaves 540 but is capped at 2. A view narrower than the design gives a
    // negative spare, which the clamp turns into 0.
    moreWidth_ = kColumnWidth * std::clamp(static_cast<int>(spare / kColumnWidth), 0, kMostExtraColumns);
    // Half of the added width goes to the left, so the wider screen stays centred. The factor
    // converts from the screen's own units to its parent's: 200 more at scale 0.5 moves it by 50.
    setPositionX(getPosition().x - moreWidth_ / 2 * getBigScale());
    HeroScreen::widen(*this, {"bg", "right_bg", "flag_bag_list", "flag_peak"}, moreWidth_);
    HeroScreen::moveRight(*this, {"flag_tag_list", "holder", "close_pb"}, moreWidth_);
}

void FRAME_pet::subscribe() {
    ManagerInfo::onDataChange(this, InfoPet::kTopic, [this](const DataChange& change) {
        // Changes that concern other pets are ignored here.
        if (change.contains(petInfo_->id)) delayCall("refreshDetail", [this] { refreshDetail(); });
    });
    ManagerInfo::onDataChange(this, InfoItem::kTopic, [this] {
        if (!isTab(PetTab::PEAK)) refreshBagList();
    });
}

void FRAME_pet::onExit() {
    UI_base::onExit();
    foodUse_.reset(); // ends a hold that the release has not ended
}

void FRAME_pet::refreshDetail() {
    if (options_.keepData) return showPet();
    // When the pet is no longer in the record, such as after its release, the screen keeps the
    // last data it had rather than drawing nothing. With keepData the given data is shown without
    // a look at the record.
    if (const PetRef current = InfoPet::getPet(petInfo_->id)) {
        petInfo_ = current;
        showPet();
    }
}

void FRAME_pet::showPet() {
    const proto::petInfo& pet = *petInfo_;
    // The same unit is used for each refresh, so the former avatar has to go before the new info
    // is set.
    unit_->clearAvatar();
    unit_->setInfo(petInfo_);
    unit_->setScale(InfoPet::getStage(pet).number("show_scale"));
    unit_->randomizeFrame();
    unit_->refreshShadow(true);

    const InfoHero::Stars stars = InfoPet::getStar(pet);
    UIUtil::createStar(*this, "star", stars.count,
                       {.dx = kStarPitch,
                        .align = Style::center,
                        .frame = stars.type == InfoHero::STAR_TYPE::PEAK ? kPeakStarFrame : 1});
    // Frames count from 1: an unlocked pet (0) gets frame 1 and a locked one (1) gets frame 2.
    if (hasComponent("lock")) component("lock")->setFrame(pet.locked + 1);
    createLabelOnFlag("flag_name", InfoPet::getName(pet),
                      {.color = InfoHero::getQualityColor(pet.quality), .noLocal = true});
    replaceLabelOnFlag("flag_score", {InfoPet::getScore(pet)});
    refreshExp();
    showSkills();
    showFood();
    showAttributes();
    showEquips();
    // This measures the label on flag_name, so it must come after that label has been created
    // above.
    showRenameArea();
    // What follows belongs to the bag side and the release button, which initUI sets up for the
    // full screen only.
    if (isDetail_) return;
    refreshTagList();
    refreshBagList();
    // The button is only dimmed and still takes taps, so that release can tell the player the
    // reason.
    component("bt_dismiss")->setOpacity(releaseObstacle(pet) ? kRefusingOpacity : 255);
}

void FRAME_pet::refreshExp() {
    const InfoHero::Progress progress = InfoPet::getExp(*petInfo_);
    replaceLabelOnFlag("flag_level", {progress.shownLevel, progress.shownLevelMax});
    replaceLabelOnFlag("flag_exp", {progress.exp, progress.expNeeded});
    // An expNeeded of 0 or less shows a full bar and avoids the division. Otherwise 30 of 120
    // gives 0.25, and the minimum holds an excess such as 150 of 120 at 1.
    setBarProgressByTag(
        "exp_bar", progress.expNeeded <= 0
                       ? 1
                       : std::min(1.0, static_cast<double>(progress.exp) / static_cast<double>(progress.expNeeded)));
}

void FRAME_pet::showAttributes() {
    AttrSet values = CombatAttr::getPetAttr(*petInfo_);
    // The values are finalized before they are shown. The cast below then cuts off the fraction,
    // so 12.9 reads as 12.
    CombatAttr::finalize(values);
    int number = 0;
    for (const std::string_view attr : CombatAttr::attrs) {
        // The number follows the order of CombatAttr::attrs, so the layout needs a set of three
        // flags for each entry, in that order.
        ++number;
        createLabelOnFlag(numbered("flag_attr_", number), CombatAttr::getAttrName(attr));
        createLabelOnFlag(numbered("flag_attr_value_", number), static_cast<std::int64_t>(values[attr]));
        HeroScreen::showGradeWithGrowth(*this, numbered("flag_attr_rank_", number),
                                        InfoPet::getAttrRank(*petInfo_, attr),
                                        fmt::format("{:.2f}", InfoPet::getGrowthValue(*petInfo_, attr)), Style::font3);
    }
}

void FRAME_pet::showSkills() {
    const Row stage = InfoPet::getStage(*petInfo_);
    createLabelOnFlag("flag_attack_name", stage.text("attack_name"));
    createIconOnFlag("flag_attack_icon", IconManager::getSkillIconPath(stage.text("attack_pic")),
                     {.fit = SCALE_TYPE::FILL});
    createLabelOnFlag("flag_skill_name", stage.text("skill_name"));
    createIconOnFlag("flag_skill_icon", IconManager::getSkillIconPath(stage.text("skill_pic")),
                     {.fit = SCALE_TYPE::FILL});
    // The masks go one step above the label depth, and the lock button in initUI goes one step
    // above them.
    for (const char* mask : {"attack_mask", "skill_mask"}) component(mask)->setDepth(kLabelDepth + 1);
}

void FRAME_pet::showFood() {
    const int food = InfoPet::getStage(*petInfo_).integer("food_item");
    foodSlot_->setDrop({DropType::ITEM, ItemCount{food, 1}});
    const Row item = CsvParser::findCsvData("item", food);
    // An id without a row in the item table clears the name instead of keeping the former food's.
    createLabelOnFlag("flag_food_name", item ? item.text("name") : "");
}

void FRAME_pet::showEquips() {
    for (int pos = 1; pos <= GameConfig::max_pet_equip; ++pos) {
        // Positions count from 1 and slots from 0. equipSlots_ needs at least max_pet_equip slots,
        // or at() throws.
        DropSlot& slot = *equipSlots_.at(pos - 1);
        slot.setVisible(true);
        if (const auto piece = InfoPet::getEquipOnPet(*petInfo_, pos)) {
            slot.setDrop({DropType::ITEM, ItemCount{*piece, 1}});
            slot.setOpacity(255);
        } else {
            slot.clearDrop();
            // An empty position stays visible but dimmed, which is why the filled branch has to
            // set the full opacity again.
            slot.setOpacity(kRefusingOpacity);
        }
        for (const char* lock : {"label_lock1_", "label_lock2_"}) hide(numbered(lock, pos));
    }
}

void FRAME_pet::showRenameArea() {
    const engine::Rect name = getComponentByTag<PlacedLabel>("flag_name")->rect();
    const auto area = component("name_change");
    // The area covers the name and the pencil's room on its left. A name at x 100 with width 80
    // gives an area from 70 to 180, with the pencil at 70. It is redone with each showPet, as a
    // new name changes the width.
    area->setSize(name.width + kPencilRoom, {});
    area->setPos(name.x - kPencilRoom, {});
    component("name_change_icon")->setPos(name.x - kPencilRoom, {});
}

void FRAME_pet::rename() {
    // The pet's id is copied into the confirm handler, so the name goes to the pet that the input
    // was opened for, even if petInfo_ is replaced meanwhile.
    POP_notice_input::open(
        getSrcText("为宠物取名"),
        {.hintStr = StringUtil::replace(getSrcText("输入{1}-{2}位字符"), GameConfig::pet_name_len_min,
                                        GameConfig::pet_name_len_max),
         .defaultValue = InfoPet::getName(*petInfo_),
         .inputCheck = checkName,
         .confirmFunc = [id = *petInfo_->id](const std::string& name) { InfoPet::setName(id, name); }});
}

void FRAME_pet::release() {
    // The dimmed button still leads here, so the state is checked again before anything is asked.
    if (const char* obstacle = releaseObstacle(*petInfo_)) return Alert::open(getSrcText(obstacle));
    // The reply may come after this screen has closed; its rewards still show.
    const auto released = [screen = refOf(this)](const proto::pet_dismiss::Reply& reply) {
        // Without rewards there is no pop-up, and this handler does not close the screen either.
        if (reply.rewards->empty()) return;
        POP_reward::openMixed(reply.rewards, [screen] { screen->closeSelf(); }, getSrcText("返还物品"));
    };
    // The request is only sent from the callback given to the dismiss screen. It holds a copy of
    // the id and does not read petInfo_ at that later time.
    FRAME_pet_dismiss::open(petInfo_, [id = *petInfo_->id, released] { InfoPet::dismiss(id, released); });
}
