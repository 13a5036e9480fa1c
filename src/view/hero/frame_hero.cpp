/*
 * Builds the screen of one hero, draws its name, level, attributes, score and skill, and handles
 * renaming and dismissal. Drawing goes through `setHero`, which replaces the shared `heroInfo_`
 * and then redraws the parts from it; a tap in the strip, a change of the hero's data and a
 * finished dismissal all lead there. The full variant also has the strip of heroes and the bag and
 * subscribes to data changes, while the detail variant stops after its first `setHero`. The panels
 * must therefore exist before a hero is set, and the lists before the subscription.
 */
#include "view/hero/frame_hero.h"

#include "engine/action.h"
#include "model/artifact/info_artifact.h"
#include "model/attr/combat_attr.h"
#include "model/bag/info_bag.h"
#include "model/card/info_card.h"
#include "model/consume/info_consume.h"
#include "model/dungeon/dungeon_where.h"
#include "model/equip/info_equip.h"
#include "model/guide/info_guide.h"
#include "model/hero/info_hero.h"
#include "model/hero/info_hero_sp.h"
#include "model/item/info_item.h"
#include "model/travel/info_travel.h"
#include "model/user/info_function.h"
#include "runtime/game_config.h"
#include "runtime/localization.h"
#include "runtime/manager_info.h"
#include "ui/alert.h"
#include "ui/pop_manager.h"
#include "ui/pop_notice_input.h"
#include "ui/ui_manager.h"
#include "view/bag/bag_arrangement.h"
#include "view/bag/list_bag.h"
#include "view/common/drop_slot.h"
#include "view/common/pop_reward.h"
#include "view/common/tiny_hint.h"
#include "view/equip/frame_armory.h"
#include "view/hero/frame_hero_attr.h"
#include "view/hero/frame_hero_dismiss.h"
#include "view/hero/frame_skill_detail.h"
#include "view/hero/hero_display.h"
#include "view/hero/hero_screen_common.h"
#include "view/hero/hero_screen_lists.h"
#include "world/unit/hero.h"

using namespace HeroScreen;

namespace {

constexpr double kFigureScale = 1.75;
constexpr int kArmoryFunction = 10300;
constexpr double kStripDrop = 50;
constexpr double kStripExitX = -100;
constexpr double kPencilRoom = 30;
// Out of 255. The dismiss button only dims: it still takes taps, and `dismiss` then says why it
// refuses.
constexpr double kRefusingOpacity = 100;
/// The tutorial keeps heroes from this quality up.
constexpr int kGuideKeptQuality = 2;

/// The source text that says why the hero cannot be dismissed at present; null if it can.
const char* dismissalObstacle(const proto::heroInfo& hero) {
    // The first obstacle found is the one reported, so a locked hero who is also in the team is
    // refused for being in the team.
    if (hero.pos > 0) return "不能解雇队伍中的冒险者";
    if (InfoTravel::inTravel(hero.id)) return "不能解雇派遣中的冒险者";
    if (hero.locked == 1) return "冒险者已锁定";
    return nullptr;
}

bool checkName(const std::string& name) {
    if (!StringUtil::checkNameLegal(name)) return false;
    // Counts characters, not bytes: a name of three Chinese characters has length 3, though it
    // takes 9 bytes in UTF-8. Both limits are themselves allowed.
    const int length = StringUtil::utf8len(name);
    const bool fits = length >= GameConfig::hero_name_len_min && length <= GameConfig::hero_name_len_max;
    if (!fits) Alert::open(getSrcText("名字长度超出范围"));
    return fits;
}

}

Ref<FRAME_hero> FRAME_hero::open(const HeroRef& heroInfo, OPEN_TYPE openType) {
    const auto screen = make<FRAME_hero>(heroInfo, Options{.openType = openType}, false);
    // The close handler holds its own reference to the screen, so the screen still exists when
    // `onClose` runs.
    PopManager::open(screen, {.onClose = [screen] { screen->onClose(); }});
    return screen;
}

void FRAME_hero::openDetail(const HeroRef& heroInfo, OPEN_TYPE openType) {
    openDetail(heroInfo, Options{.openType = openType});
}

void FRAME_hero::openDetail(const HeroRef& heroInfo, Options options) {
    const auto screen = make<FRAME_hero>(heroInfo, std::move(options), true);
    PopManager::open(screen, {.onClose = [screen] { screen->onClose(); }});
}

FRAME_hero::FRAME_hero(HeroRef heroInfo, Options options, bool isDetail)
    : UI_base(isDetail ? "frame_hero_detail" : "frame_hero", BIG_TYPE::POP), heroInfo_(std::move(heroInfo)),
      options_(std::move(options)), isDetail_(isDetail) {}

void FRAME_hero::init() {
    initUI();
    unit_ = HeroDisplay::createFigure(*this, kFigureScale);
    expose("figure", unit_);
    // The detail variant ends here without strip, tabs, bag or subscription. Their members stay
    // null, so code that runs in both variants must not count on them.
    if (isDetail_) return setHero(heroInfo_);

    refreshTagList();
    const auto& tabs = bagTagList_->items();
    const auto bagTab = std::ranges::find(tabs, BagTabKind::Bag, &BagTab::type);
    const bool startsOnBag = options_.openType == OPEN_TYPE::BAG && bagTab != tabs.end();
    // The list counts from 1 and the iterator's offset from 0: a bag tab in third place has offset
    // 2 and is selected as 3. Without such a tab, or with another open type, the first tab is
    // taken.
    bagTagList_->setSelectedIndex(startsOnBag ? bagTab - tabs.begin() + 1 : 1);
    refreshHeroList();
    reloadBagList();
    setHero(heroInfo_);
    // Comes last, so that no data change is handled before the lists are filled and the first hero
    // is shown.
    subscribe();
}

void FRAME_hero::initUI() {
    blockTouches("bg");
    if (isDetail_) {
        // Wired for each detail screen but visible only for `SHOW`, so a caller that uses this
        // type has to supply `onShow`.
        button("bt_show", [this] { options_.onShow(*this); })->setVisible(options_.openType == OPEN_TYPE::SHOW);
        hide("bt_dismiss");
    } else {
        initBagSide();
        initStandItemBar();
        initSideStrip();
        closeButton();
        button("bt_dismiss", [this] { dismiss(); });
        tapArea("name_change", [this] { rename(); });
    }
    initPanels();
    initHeader();
    initSlots();
}

void FRAME_hero::initPanels() {
    wingUI_ = createUIOnFlag("flag_belt", "frame_hero_wing");
    expose("wingUI", wingUI_);
    // Artifacts are asked first, so when both features are present the artifact layout is the one
    // used.
    const char* layout = hasArtifacts() ? "frame_hero_skill_2"
                         : hasSigils()  ? "frame_hero_skill_1"
                                        : "frame_hero_skill";
    skillUI_ = createUIOnFlag("flag_belt", layout);
    expose("skillUI", skillUI_);

    // Holds the skill's mask and, from `showSkill`, its icon, so that the button below can treat
    // them as one tap group. Both sit at the group's origin, which is the centre of the slot.
    skillGroup_ = skillUI_->add<engine::Node>();
    skillGroup_->setCascade(true);
    skillGroup_->setPosition(skillUI_->flag("slot_skill").center());
    skillGroup_->setDepth(kLabelDepth);
    skillUI_->component("skill_mask")->moveToParent(*skillGroup_);
    skillUI_->component("skill_mask")->setPosition({});
    skillUI_->button("skill_bg", [this] { FRAME_skill_detail::open(InfoHero::getSkill(*heroInfo_), heroInfo_); })
        ->setTapGroup("button_click", skillGroup_);
}

// The handlers read `heroInfo_` when they are tapped, not when they are made, so they act on the
// hero shown at that moment and need no new wiring after `setHero`.
void FRAME_hero::initHeader() {
    createBarByTag("exp_bar");
    tapArea("attr_bg", [this] { FRAME_hero_attr::open(heroInfo_); });
    button("pet_icon",
           [this] { TinyHint::open(component("pet_icon")->getGlobalPosition(), getSrcText("宠物附加属性")); });
    button("bt_avatar", [this] {
        // Flips between 0 and 1. Frames count from 1, so page 0 shows frame 1 and page 1 shows
        // frame 2.
        equipPage_ = 1 - equipPage_;
        component("bt_avatar")->setFrame(equipPage_ + 1);
        refreshEquips();
        if (isTab(BagTabKind::Equipment)) refreshBagList();
    });
    // The two variants load different layouts, so a part that may be absent is looked for before
    // it is wired.
    if (hasComponent("lock")) button("lock", [this] { InfoHero::lock(heroInfo_->id); });
    if (hasComponent("bt_armory")) {
        // Visibility is decided once, while the screen is built; `setHero` does not look at it
        // again.
        button("bt_armory", [this] {
            FRAME_armory::open(heroInfo_);
        })->setVisible(!InfoDungeon::inNoSafe() && InfoFunction::checkFuncOpen(kArmoryFunction));
    }
}

void FRAME_hero::initSideStrip() {
    listUI_ = UIManager::getUI("frame_hero_nav");
    addChild(listUI_, kCoverDepth);
    listUI_->blockTouches("list_bg");
    heroList_ = listUI_->createListOnFlag<LIST_hero_detail>("flag_hero_list");
    heroList_->setTapGroup();
    heroList_->addTap([this](const auto& tap) { setHero(tap.data); });
    expose("heroList", heroList_);

    refreshLiuhai();
    // Starts the strip off its place by the same distance that the relative move then takes back,
    // so it comes to rest exactly at the flag's height.
    listUI_->setPositionY(flag("flag_side").y + kStripDrop);
    listUI_->runAction(engine::action::moveBy(kSlideSeconds, {0, -kStripDrop}, engine::Ease::OutBack));
}

void FRAME_hero::refreshLiuhai() {
    const double notch = UIManager::getLiuhai() == "left" ? UIManager::LIUHAI_WIDTH : 0;
    // The strip is a child of this screen, so the flag's x is turned into the screen's own
    // coordinates by removing its offset and scale. With the flag at 20, the screen at 100 and a
    // scale of 2, the result is -40, plus the notch's width if the notch is on the left.
    listUI_->setPositionX((flag("flag_side").x - getPosition().x) / getBigScale() + notch);
}

void FRAME_hero::subscribe() {
    using ManagerInfo::onDataChange;
    // Redraws the list if the open tab is the carried bag or the tab of the changed kind; with
    // another tab open the list is left alone.
    const auto refreshTab = [this](BagTabKind kind) {
        if (isTab(BagTabKind::Bag) || isTab(kind)) refreshBagList();
    };
    onDataChange(this, InfoHero::kTopic, [this](const DataChange& change) {
        refreshHeroList();
        // The strip is redrawn for a change to any hero, the rest only if the shown hero is among
        // the changed ones. The redraw is deferred under the name that the card and artifact
        // handlers use too.
        if (change.contains(heroInfo_->id)) delayCall("refreshDetail", [this] { refreshDetail(); });
    });
    onDataChange(this, {InfoBag::kTopic, InfoConsume::kTopic}, [this] { reloadBagList(); });
    onDataChange(this, InfoItem::kTopic, [refreshTab] { refreshTab(BagTabKind::Usable); });
    onDataChange(this, InfoEquip::kTopic, [this, refreshTab] {
        refreshTab(BagTabKind::Equipment);
        refreshEquips();
    });
    // A card or an artifact that the shown hero wears, raised on its own screen above this one, changes the hero's
    // numbers and score: they are drawn again, as after a "hero" change.
    const auto refreshIfWorn = [this](const DataChange& change, auto worn) {
        if (worn && change.contains(worn->id)) delayCall("refreshDetail", [this] { refreshDetail(); });
    };
    onDataChange(this, InfoCard::kTopic, [this, refreshTab, refreshIfWorn](const DataChange& change) {
        refreshTab(BagTabKind::Cards);
        refreshCard();
        refreshIfWorn(change, InfoCard::getCardOnHero(*heroInfo_, kCardPos));
    });
    onDataChange(this, InfoArtifact::kTopic, [this, refreshTab, refreshIfWorn](const DataChange& change) {
        refreshTab(BagTabKind::Artifacts);
        refreshArtifact();
        refreshIfWorn(change, InfoArtifact::getArtifactOnHero(*heroInfo_));
    });
    onDataChange(this, InfoHeroSp::kTopic, [this] {
        // The tabs come before the list, whose content depends on the selected tab.
        refreshTagList();
        refreshBagList();
    });
    notify::safeRegister(this, UIManager::kLiuhaiChange, [this] { refreshLiuhai(); });
}

void FRAME_hero::onClose() {
    using namespace engine::action;
    // These flags are static and would otherwise stay on for the next screen that compares
    // equipment.
    DropSlot::compareBase = LIST_bag::compareBase = false;
    clearSigil();
    // What follows uses the bag and the strip, which the detail variant does not have.
    if (isDetail_) return;
    bag_->ifDirty();
    const engine::Vec2 outside{kStripExitX, listUI_->getPosition().y};
    // The strip slides out on its own and removes itself only once the move has ended.
    listUI_->runAction(sequence({moveTo(kSlideSeconds, outside, engine::Ease::OutSine), removeSelf()}));
}

void FRAME_hero::onExit() {
    UI_base::onExit();
    ManagerInfo::unlockDataChange(); // the use button may still be held
}

void FRAME_hero::refreshDetail() {
    // Looks the hero up again by id, since the record held here may be out of date. If the roster
    // no longer has the hero, the last record stays on the screen.
    if (const HeroRef current = InfoHero::getHero(heroInfo_->id)) setHero(current);
}

void FRAME_hero::setHero(const HeroRef& heroInfo) {
    // Comes before the rest, because helpers such as `refreshExp` and `showSkill` read the member,
    // not the argument. `hero` is bound to the member's record as well, since the argument may be
    // an element of the strip's list.
    heroInfo_ = heroInfo;
    const proto::heroInfo& hero = *heroInfo_;
    refreshTagList();
    refreshHeroListSelected();

    HeroDisplay::showStars(*this, hero);
    // `locked` is 0 or 1 and frames count from 1, so an unlocked hero shows frame 1 and a locked
    // one frame 2.
    if (hasComponent("lock")) component("lock")->setFrame(hero.locked + 1);
    HeroDisplay::dress(*unit_, heroInfo_, isDetail_);
    HeroDisplay::showName(*this, hero);
    // Has to follow `showName`, because the rename area is measured from the label placed there.
    showRenameArea(getComponentByTag<PlacedLabel>("flag_name")->rect());
    HeroDisplay::showJobLine(*this, hero);
    replaceLabelOnFlag("flag_score", {InfoHero::getScore(hero, options_.customPetAttr.get())});
    refreshExp();
    showAttributes();
    showSkill();

    if (!isDetail_) {
        refreshBagList();
        component("bt_dismiss")->setOpacity(dismissalObstacle(hero) ? kRefusingOpacity : 255);
    }
    refreshEquips();
    refreshCard();
    refreshArtifact();
    refreshBaseButton();
    refreshSigils();
}

void FRAME_hero::refreshExp() {
    const InfoHero::Progress progress = InfoHero::getExp(*heroInfo_);
    replaceLabelOnFlag("flag_level", {progress.shownLevel, progress.shownLevelMax});
    replaceLabelOnFlag("flag_exp", {progress.exp, progress.expNeeded});
    // The factor 1.0 keeps the division from being a whole-number one: 30 of 120 gives 0.25. The
    // first test caps the bar at full and also catches a need of 0, which would otherwise be
    // divided by.
    setBarProgressByTag("exp_bar", progress.exp >= progress.expNeeded ? 1 : 1.0 * progress.exp / progress.expNeeded);
}

void FRAME_hero::showAttributes() {
    // The detail variant leaves the player's own pets out, except with a fixed team. Another
    // player's hero brings its pets' share in the options.
    auto made = CombatAttr::getHeroAttr(
        *heroInfo_, {.noPet = isDetail_ && !InfoDungeon::isFixedTeam(), .petShare = options_.customPetAttr.get()});
    CombatAttr::finalize(made.attrs);
    HeroDisplay::showAttributes(*this, *heroInfo_, made.attrs);

    bool hasPetShare = false;
    int number = 0;
    for (const std::string_view attr : CombatAttr::attrs) {
        // Flags are numbered from 1 in the order of `CombatAttr::attrs`, so the third attribute
        // uses "flag_attr_pet_3". Changing that order means changing the layout too.
        const std::string tag = numbered("flag_attr_pet_", ++number);
        // The cast drops a fraction, so a share of 0.6 becomes 0 and gets no label.
        const auto share = made.petShare ? static_cast<std::int64_t>((*made.petShare)[attr]) : 0;
        // Removed before the share is tested; otherwise the number of the hero shown before would
        // remain when this one has no share.
        removeLabelOnFlag(tag);
        if (share <= 0) continue;
        createLabelOnFlag(tag, fmt::format("+{}", share));
        hasPetShare = true;
    }
    show("pet_icon", hasPetShare);
}

void FRAME_hero::showSkill() {
    const auto icon = HeroDisplay::showSkill(*skillUI_, InfoHero::getSkill(*heroInfo_));
    // Moved from the panel into the tap group, where the icon's old coordinates would no longer
    // fit, so its position is reset to the group's origin.
    icon->moveToParent(*skillGroup_);
    icon->setPosition({});
}

void FRAME_hero::showRenameArea(const engine::Rect& name) {
    const auto area = component("name_change");
    // Widened by the same amount as it is shifted, so the area covers the pencil and the name and
    // ends with the name: a name at x 200 with width 90 gives an area from 170 to 290.
    area->setSize(name.width + kPencilRoom, {});
    area->setPos(name.x - kPencilRoom, {});
    component("name_change_icon")->setPos(name.x - kPencilRoom, {});
    show("name_change_icon", !InfoHero::isTrueSp(*heroInfo_));
}

void FRAME_hero::rename() {
    // For such heroes only the pencil is hidden while the tap area stays, so the refusal is needed
    // here as well.
    if (InfoHero::isTrueSp(*heroInfo_)) return;
    // The id is copied into the confirm handler, so the name goes to the hero for whom the pop-up
    // was opened, even if the screen shows another one by then.
    POP_notice_input::open(
        getSrcText("为冒险者取名"),
        {.hintStr = StringUtil::replace(getSrcText("输入{1}-{2}位字符"), GameConfig::hero_name_len_min,
                                        GameConfig::hero_name_len_max),
         .defaultValue = InfoHero::getName(*heroInfo_),
         .inputCheck = checkName,
         .confirmFunc = [id = *heroInfo_->id](const std::string& name) { InfoHero::setName(id, name); }});
}

void FRAME_hero::dismiss() {
    // Asked again at the tap, since the hero may have joined a team or been sent out after the
    // button was last drawn.
    if (const char* obstacle = dismissalObstacle(*heroInfo_)) return Alert::open(getSrcText(obstacle));
    if (!InfoGuide::isFin() && heroInfo_->quality >= kGuideKeptQuality) {
        return Alert::open(getSrcText("引导期间不能解雇该品质的冒险者"));
    }
    const auto dismissed = [this](const proto::hero_dismiss::Reply& reply) {
        // The dismissed hero can no longer be shown, so the first one in the strip takes its
        // place; with an empty strip there is nothing to show and the screen closes.
        heroList_->items().empty() ? closeSelf() : setHero(heroList_->items().front());
        if (!reply.rewards->empty()) POP_reward::openMixed(reply.rewards, {}, getSrcText("返还物品"));
    };
    // The request is sent only when the pop-up confirms it, with the id taken now, so a change of
    // the shown hero in between cannot alter who is dismissed.
    FRAME_hero_dismiss::open(
        heroInfo_, [id = *heroInfo_->id, onSuccess = safeFunc(dismissed)] { InfoHero::dismiss(id, onSuccess); });
}
