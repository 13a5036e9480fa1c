// The two tabs that show a panel in place of the bag: a special hero's biography, and the potential.

#include "engine/action.h"
#include "model/abyss/info_abyss_reward.h"
#include "model/attr/combat_attr.h"
#include "model/drop/drop_manager.h"
#include "model/hero/info_hero.h"
#include "model/hero/info_hero_sp.h"
#include "model/item/info_item.h"
#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "runtime/misc_config.h"
#include "runtime/sheet_util.h"
#include "runtime/time.h"
#include "ui/alert.h"
#include "ui/text_area.h"
#include "ui/ui_manager.h"
#include "view/common/drop_slot.h"
#include "view/common/item_lists.h"
#include "view/hero/frame_hero.h"
#include "view/hero/frame_hero_preview.h"
#include "view/hero/frame_hero_story.h"
#include "view/hero/frame_perk_select.h"
#include "view/hero/hero_display.h"
#include "view/hero/hero_screen_common.h"

using namespace HeroScreen;

namespace {

// The picture set of the stand, shared by the clipped view and the zoomed one.
constexpr const char* kStandSet = "sp_hero_ui";
constexpr double kFadeSeconds = 0.2;
constexpr double kStandSlide = 10;
constexpr double kTextSpace = 10;
constexpr double kLockScale = 0.75;
constexpr double kArrowSpread = 0.3;
/// The extra width from which the bar has room for its page label.
constexpr double kRoomForPage = 50;
constexpr double kZoomIconOpacity = 200;
constexpr double kLockedPictureOpacity = 200;
constexpr double kDimmedOpacity = 150;
constexpr double kPeakArrowOpacity = 50;

// Starts from nothing on each call, so a node that is already visible fades in again. The target
// can be below 255 for parts that stay dimmed.
void fadeIn(engine::Node& node, double opacity = 255) {
    node.setVisible(true);
    node.setOpacity(0);
    node.runAction(engine::action::fadeTo(kFadeSeconds, opacity, engine::Ease::OutSine));
}

/// The sky behind the stand, as it is at this hour.
Ref<UILayout> createSky() {
    const auto sky = UIManager::getUI("pic_sp_bg");
    const MiscConfig::HourColor hour = MiscConfig::hourColorAt(Time::localHour());
    sky->component("bg_dark")->setOpacity(hour.dark);
    sky->component("bg_star")->setOpacity(hour.star);
    return sky;
}

int peakLevelCap() {
    const std::optional<int> areaCap = InfoAbyssReward::getPeakMax();
    // Without a cap from the area, the general maximum holds. Otherwise the area's value is a row
    // id, not a level, and the lower limit wins: a maximum of 200 and a row that says 150 give
    // 150.
    if (!areaCap) return InfoHero::peakMaxLevel();
    return std::min(InfoHero::peakMaxLevel(), CsvParser::getCsvData("hero_peak_level", *areaCap).integer("hero_level"));
}

int sigilPositionsOf(const proto::heroInfo& hero) {
    const Row set = InfoHero::getSigilSet(hero);
    // The id of the row serves as a rank for comparing two states of a hero, and a hero without a
    // set ranks lowest with 0.
    return set ? set.id() : 0;
}

/// One column of the peak panel, whose tags end in `suffix`. Returns the attributes shown.
AttrSet showPeakColumn(UILayout& ui, const proto::heroInfo& hero, const std::string& suffix = {}) {
    // The same options apply to both columns, so their difference comes from the level alone and
    // not from pets or other additions.
    const AttrSet values = HeroDisplay::attributesOf(hero, {.noPet = true, .noDust = true});
    HeroDisplay::showAttributes(ui, hero, values, suffix);
    HeroDisplay::showStars(ui, hero, "star" + suffix);
    // Past the peak threshold the label shows the level from the peak table, and before it the
    // ordinary one.
    const int level = InfoHero::isPeak(hero) ? InfoHero::getPeakCSV(hero.level).row.integer("level")
                                             : InfoHero::getExp(hero).shownLevel;
    ui.replaceLabelOnFlag("flag_level" + suffix, {level});
    return values;
}

void showPeakStep(UILayout& ui, const proto::heroInfo& hero, const proto::heroInfo& next) {
    ui.component("arrow")->setOpacity(kPeakArrowOpacity);
    const AttrSet before = showPeakColumn(ui, hero);
    const AttrSet after = showPeakColumn(ui, next, "_next");
    int number = 0;
    for (const std::string_view attr : CombatAttr::attrs) {
        // With 120 before and 135 after, the label reads 135 followed by (+15). The number is
        // raised before its use below, so the tags start at 1.
        const std::string gain = "(+" + LabelText(after[attr] - before[attr]).text + ")";
        ui.createLabelGroupOnFlag(numbered("flag_attr_value_", ++number) + "_next",
                                  {after[attr], {gain, {.color = Style::green}}});
    }
    // The marks appear only if this step brings something: more perk points earned, or a higher
    // sigil set.
    ui.show("flag_addon_1", InfoHero::getPerkPoints(next).earned > InfoHero::getPerkPoints(hero).earned);
    ui.show("flag_addon_2", sigilPositionsOf(next) > sigilPositionsOf(hero));
}

}

void FRAME_hero::closeSpPeak() {
    // The list and the stand are created together in `initSp`, so one test covers both. The item
    // bar has no test, so `initStandItemBar` must have run before this is called.
    if (spList_) {
        spList_->setEmptyText("");
        spList_->refreshEmptyText();
        spList_->setVisible(false);
        clearStand();
        standUI_->setVisible(false);
    }
    standItemUI_->setVisible(false);
    if (peakUI_) peakUI_->setVisible(false);
}

// ---- The biography

void FRAME_hero::initStandItemBar() {
    // Built once and hidden. `showSp` brings the bar up and `closeSpPeak` hides it again.
    standItemUI_ = createUIOnFlag("flag_stand_item", "com_stand_item");
    UILayout& bar = *standItemUI_;
    bar.setVisible(false);
    widen(bar, {"bg"}, moreWidth_);
    moveRight(bar, {"flag_name", "flag_icon", "default_mark", "lock", "bt_left", "bt_right"}, moreWidth_ / 2);
    moveRight(bar, {"flag_page"}, moreWidth_);
    // The arrows move with the centre and then spread apart. With an extra width of 100, the left
    // one ends at 50 - 30 = 20 and the right one at 50 + 30 = 80.
    moveRight(bar, {"bt_left"}, -moreWidth_ * kArrowSpread);
    moveRight(bar, {"bt_right"}, moreWidth_ * kArrowSpread);

    bar.widgetOnFlag<DropSlot>("flag_icon")->setDetailEnabled(true);
    bar.component("lock")->setScale(kLockScale);
    bar.component("lock")->setDepth(kLabelDepth + 1);
    // The page label is taken out here and put back by `showStandItem` if the bar is wide enough.
    bar.removeLabelOnFlag("flag_page");
    bar.button("bt_left", [this] { standLeft(); });
    bar.button("bt_right", [this] { standRight(); });
}

void FRAME_hero::initSp() {
    spList_ = createListOnFlag<LIST_hero_story>("flag_story_list");
    spList_->setTapGroup();
    spList_->useHolder();
    spList_->addTap([this](const auto& tap) {
        // A tap on a reward slot is handled before the row, so rewards can be looked at even while
        // their story is locked.
        if (const auto slot = spList_->slotAt(tap)) return DropManager::popDetail(slot->entry());
        if (!InfoHeroSp::isStoryOpen(tap.data.id())) return Alert::open(getSrcText("未解锁"));
        // The hero is read at the time of the tap, so this handler stays right when the screen
        // turns to another hero.
        FRAME_hero_story::open(heroInfo_->id, tap.data.id());
    });

    standUI_ = createUIOnFlag("flag_stand", "frame_hero_stand", {.zorder = kCoverDepth});
    standUI_->blockTouches("bg");
    standUI_->createTextAreaOnFlag("flag_desc")->setSpace(kTextSpace, kTextSpace);
    standUI_->tapArea("bt_zoom", [this] { zoomSpStand(); });
    standUI_->component("zoom_icon")->setDepth(kLabelDepth + 1);
}

void FRAME_hero::showSp() {
    // The row and the index come first because `refreshStand` and its helpers read them. Each
    // visit starts again at the default picture.
    spCsv_ = CsvParser::getCsvData("hero_sp", InfoHero::getJob(*heroInfo_)["sp_id"]);
    standIndex_ = 0;
    // Index 0 is the default picture and the numbered columns follow, so 3 columns give the
    // indices 0 to 3, which is 4 pages.
    standIndexMax_ = std::ssize(SheetUtil::getColumnList(spCsv_, {"pic_", "item_"}));
    if (!spList_) initSp();

    spList_->setEmptyText(getSrcText("没有传记故事"));
    spList_->setVisible(true);
    spList_->resetHolder();
    spList_->setHeroInfo(heroInfo_);
    spList_->setItems(InfoHero::getSpStoryList(*heroInfo_));
    standItemUI_->setVisible(true);
    standUI_->setVisible(true);
    refreshStand();
}

std::string FRAME_hero::standPicture() const {
    return standIndex_ == 0 ? spCsv_.text("pic") : spCsv_.text({"pic_", standIndex_});
}

bool FRAME_hero::isStandLocked() const {
    // A picture is locked when it names an item and the player has none. A picture without an item
    // is open.
    return spCsv_.isSet({"item_", standIndex_}) && InfoItem::getNum(spCsv_.integer({"item_", standIndex_})) <= 0;
}

void FRAME_hero::refreshStand() {
    // The old sky and picture have to go before new ones are placed on the same flags.
    clearStand();
    standUI_->createNodeOnFlag("bg_mask", createSky());
    standUI_->component("zoom_icon")->setOpacity(kZoomIconOpacity);
    standUI_->show("zoom_icon", !isStandLocked());
    standUI_->getMember("flag_desc").as<TextArea>()->setText(StringUtil::expandLineBreaks(spCsv_.text("story_text")));

    const auto picture = standUI_->createClippingOnFlag("stand_mask", kStandSet, standPicture()).inner;
    // Black turns the locked picture into a silhouette, so its outline shows but not its content.
    if (isStandLocked()) picture->setColor(Style::black);
    fadeIn(*picture, isStandLocked() ? kLockedPictureOpacity : 255);
    // Shifted 10 to the left and then moved 10 to the right, the picture ends exactly at its
    // place. The easing carries it slightly past before it settles.
    picture->setPositionX(picture->getPosition().x - kStandSlide);
    picture->runAction(engine::action::moveBy(kFadeSeconds, {kStandSlide, 0}, engine::Ease::OutBack));
    showStandItem();
}

void FRAME_hero::showStandItem() {
    UILayout& bar = *standItemUI_;
    const auto slot = bar.widgetOnFlag<DropSlot>("flag_icon");
    for (const Ref<engine::Node>& part :
         std::initializer_list<Ref<engine::Node>>{slot, bar.component("default_mark"), bar.component("lock")}) {
        // A fade from the previous page may still be running, and it would go on changing the
        // opacity that this page sets.
        part->stopAllActions();
        part->setVisible(false);
    }
    // Pages are shown from 1: index 0 with a highest index of 3 appears as 1 and 4.
    if (moreWidth_ >= kRoomForPage) bar.replaceLabelOnFlag("flag_page", {standIndex_ + 1, standIndexMax_ + 1});
    // The arrows are dimmed at the two ends, where `standLeft` and `standRight` do nothing.
    bar.component("bt_left")->setOpacity(standIndex_ == 0 ? kDimmedOpacity : 255);
    bar.component("bt_right")->setOpacity(standIndex_ == standIndexMax_ ? kDimmedOpacity : 255);

    if (standIndex_ == 0) {
        bar.createLabelOnFlag("flag_name", getSrcText("默认相片"));
        fadeIn(*bar.component("default_mark"));
    } else if (const int itemID = spCsv_.integer({"item_", standIndex_})) {
        bar.createLabelOnFlag("flag_name", CsvParser::getCsvData("item", itemID).text("name"));
        slot->setDrop({DropType::ITEM, ItemCount{itemID, 1}});
        fadeIn(*slot, isStandLocked() ? kDimmedOpacity : 255);
        if (isStandLocked()) fadeIn(*bar.component("lock"));
    }
}

// Needs the stand to exist, so callers come either after `initSp` or behind a test of the list.
void FRAME_hero::clearStand() {
    standUI_->removeClippingOnFlag("stand_mask");
    standUI_->removeNodeOnFlag("bg_mask");
}

void FRAME_hero::standLeft() {
    if (standIndex_ == 0) return;
    --standIndex_;
    refreshStand();
}

void FRAME_hero::standRight() {
    if (standIndex_ == standIndexMax_) return;
    ++standIndex_;
    refreshStand();
}

void FRAME_hero::zoomSpStand() {
    // A locked picture cannot be enlarged, in line with the zoom icon that `refreshStand` hides
    // for it.
    if (!isStandLocked()) FRAME_stand_zoom::open(kStandSet, standPicture());
}

// ---- The potential

void FRAME_hero::initPeak() {
    peakUI_ = createUIOnFlag("flag_peak", "frame_hero_peak", {.zorder = kCoverDepth});
    UILayout& panel = *peakUI_;
    widen(panel, {"bg", "flag_perk_list_bg", "flag_perk_list"}, moreWidth_);
    moveRight(panel, {"holder", "flag_points", "flag_attr", "flag_cost", "bt_up", "max"}, moreWidth_);
    panel.blockTouches("bg");
    // The hero is read when the button is pressed. The callback touches nothing of the screen, so
    // it does not depend on the screen still being open.
    panel.button("bt_up", [this] { InfoHero::peakUp(heroInfo_->id, [] { Alert::open(getSrcText("潜能激发成功")); }); });

    perkList_ = panel.createListOnFlag<LIST_hero_perk>("flag_perk_list");
    perkList_->setTapGroup();
    perkList_->useHolder();
    perkList_->addTap([this](const auto& tap) { FRAME_perk_select::open(heroInfo_, tap.index); });
    peakCost_ = panel.createListOnFlag<CostList>("flag_cost");
    peakCost_->setNumSimplify();
}

void FRAME_hero::showPeak() {
    if (!peakUI_) initPeak();
    const proto::heroInfo& hero = *heroInfo_;
    peakUI_->setVisible(true);
    peakUI_->replaceLabelOnFlag("flag_points", {InfoHero::getPerkPoints(hero).unspent});
    perkList_->showTiersOf(hero);

    // Less or equal, because the area's cap can lie below the level that a hero already has. With
    // a cap of 150, heroes at 150 and at 160 both count as finished.
    const bool isMax = peakLevelCap() <= hero.level;
    peakUI_->show("max", isMax);
    peakUI_->show("bt_up", !isMax);
    peakCost_->setVisible(!isMax);
    // The finished and the unfinished state use different layouts, so the old one is removed and
    // not refilled.
    if (peakAttrUI_) peakAttrUI_->removeFromParent();
    peakAttrUI_ = peakUI_->createUIOnFlag("flag_attr", isMax ? "com_peak_max" : "com_peak_attr");
    if (isMax) {
        showPeakColumn(*peakAttrUI_, hero);
        return;
    }
    // A copy with one level more serves as the preview, so the hero's own record stays untouched.
    proto::heroInfo next = hero;
    next.level = hero.level + 1;
    showPeakStep(*peakAttrUI_, hero, next);
    // The price stands in the row of the level to be reached: a hero at 100 pays what row 101
    // lists.
    peakCost_->setItems(itemCounts(InfoHero::getPeakCSV(next.level).row, "growth_item_", "growth_num_"));
}
