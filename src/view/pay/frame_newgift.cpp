/*
 * Runs a paged store of one-time goods, with a layout for each season. open() asks InfoOrder for
 * the pages, and changePage moves between them: it builds a page on its first visit, keeps it in
 * views_, redraws its goods and slides it in. Positions count from 1, and position_ at 0 means
 * that no page is shown yet. The cells report each good they draw, and onCleanup uses those
 * reports to mark pages as seen. The hide ticks are gathered per page and saved when the popup
 * closes.
 */
#include "view/pay/frame_newgift.h"

#include "engine/action.h"
#include "engine/sprite.h"
#include "model/order/info_order.h"
#include "model/vars/info_vars.h"
#include "proto/pet.h"
#include "runtime/csv_parser.h"
#include "runtime/global.h"
#include "runtime/icon_manager.h"
#include "runtime/localization.h"
#include "runtime/manager_info.h"
#include "runtime/shader.h"
#include "runtime/sound.h"
#include "runtime/string_util.h"
#include "runtime/time.h"
#include "ui/pop_manager.h"
#include "ui/style.h"
#include "view/common/drop_slot.h"
#include "view/common/panel_fit.h"
#include "world/map/map.h"
#include "world/unit/hero.h"
#include "world/unit/pet.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

using engine::Ease;
namespace action = engine::action;

constexpr double kBackdrop = 200;
constexpr double kOrderInterval = 60;
// The swipe catcher and the arrows lie above the pages, which are added later at kPageDepth.
constexpr int kTopDepth = 2000;
constexpr int kPageDepth = 1000;
constexpr double kDesignWidth = 960;
constexpr double kArrowShift = 32;
constexpr double kButtonStep = 30;
constexpr double kSlide = 300;
constexpr double kMove = 0.2;
constexpr double kDelay = 0.1;
// A swipe has to cover more than this distance in less than kSwipeTime seconds; a slower drag
// turns no page.
constexpr double kSwipeDistance = 100;
constexpr double kSwipeTime = 0.5;
constexpr double kSaleMargin = 60;
constexpr double kFewRewardsShift = 50;
constexpr int kRewardSlots = 3;
constexpr double kCellHeight = 97;
constexpr double kHeroScale = 1.5, kHeroShadow = 0.5;
constexpr double kPetScale = 2, kPetShadow = 0.375;
constexpr double kStageWidth = 96, kStageHeight = 48;
constexpr double kNewScale = 1.1;

enum SHOW_TYPE { SHOW_HERO = 1, SHOW_PET = 2, SHOW_ITEM = 3 };

// Season 1 has the bare name and season 2 gives "frame_newgift2". A page adds its own index to
// that, as in "frame_newgift2_3".
std::string frameLayout(int season) {
    return season == 1 ? std::string("frame_newgift") : fmt::format("frame_newgift{}", season);
}

// Counts rewards from 1 up to the first number whose id and amount are both empty. A gap ends the
// count: with 1 and 3 filled the result is 1. A number with just one of its two columns filled
// still counts.
int rewardCount(const Row& goods) {
    int count = 0;
    for (int i = 1;; ++i) {
        const std::string id = fmt::format("product_id{}", i);
        const std::string num = fmt::format("product_num{}", i);
        if (goods.text(id).empty() && goods.text(num).empty()) break;
        ++count;
    }
    return count;
}

// Empty parts are dropped, so "attack,,run" gives two names and stray commas give none.
std::vector<std::string> actionsOf(const Row& page) {
    std::vector<std::string> names;
    for (const std::string& name : StringUtil::split(page.text("show_actions"), ",")) {
        if (!name.empty()) names.push_back(name);
    }
    return names;
}

// The "new" mark has one frame for the source language and a second for the others.
int newFrame() {
    return Localization::isSourceLang() ? 1 : 2;
}

/// The places that a cell's controls have in the layout, before the shift for pages of few rewards.
struct CellPlaces {
    // Set once the places were read, as 0 is itself a possible position.
    bool isKept = false;
    double buy = 0;
    double already = 0;
};

}

// ---- The goods of a page

LIST_newgift::LIST_newgift(const engine::Rect& box)
    : ListOf(box, {.cell = "cell_newgift", .extent = kCellHeight, .isBounc = false}) {}

namespace {

void showRewards(UILayout& ui, const Row& goods) {
    const int rewards = rewardCount(goods);
    for (int n = 1; n <= kRewardSlots; ++n) {
        const auto slot = ui.widgetOnFlag<DropSlot>(fmt::format("flag_slot_{}", n), "slot_01");
        slot->setAlwaysShowNumber(true);
        // A cell may have shown another good before, so a slot without a reward is hidden and
        // emptied as well as left undrawn.
        slot->setVisible(n <= rewards);
        if (n <= rewards) {
            slot->setDrop({DropType::ITEM, ItemCount{goods.integer(fmt::format("product_id{}", n)),
                                                     goods.integer64(fmt::format("product_num{}", n))}});
        } else {
            slot->clearDrop();
        }
    }
}

/// On a page of fewer than three rewards a good, the price and the conditions move closer to them.
void shiftControls(UILayout& ui, int maxReward) {
    auto& places = ui.attachment<CellPlaces>();
    if (!places.isKept) {
        // The places are read once per cell, before the first shift. Reading them on each redraw
        // would add the shifts up: 50 to the left, then 100.
        places = {.isKept = true,
                  .buy = ui.component("bt_buy")->getPosition().x,
                  .already = ui.component("label_already")->getPosition().x};
    }
    // Depends on the page's largest reward count and not on this good's, so that the buttons of
    // all rows stay in line: at most 2 rewards shift by -50, 3 by 0.
    const double shift = maxReward < kRewardSlots ? -kFewRewardsShift : 0;
    for (const char* tag : {"flag_cost", "flag_cant"}) {
        // The flags go back to their layout place first, for the same reason as the kept places
        // above.
        ui.flag(tag).restore();
        ui.flag(tag).x += shift;
    }
    ui.component("bt_buy")->setPositionX(places.buy + shift);
    ui.component("label_already")->setPositionX(places.already + shift);
}

// Shows one of three outcomes, tested in this order: already bought, conditions unmet, for sale. A
// bought good thus shows no conditions. It turns parts on and none off, so onCellInit has to hide
// them all beforehand.
void showState(UILayout& ui, int id, const std::vector<InfoOrder::Condition>& unmet) {
    if (InfoOrder::getOnce(id) != 0) return ui.show("label_already");
    if (!unmet.empty()) {
        std::vector<std::string> messages;
        for (const auto& condition : unmet) messages.push_back(condition.message);
        const auto label = ui.createLabelOnFlag("flag_cant", StringUtil::join(messages, "\n"));
        const auto cant = ui.component("label_cant");
        // The caption takes the horizontal position of the messages just drawn, which follows the
        // shifted flag.
        cant->setPositionX(label->getPosition().x);
        cant->setVisible(true);
        return;
    }
    ui.show("bt_buy");
    if (!global.pay_open) return void(ui.createLabelOnFlag("flag_cost", getSrcText("暂未开放")));
    ui.replaceLabelOnFlag("flag_cost", {InfoOrder::getCost("once", id), InfoOrder::getCurrencyCode()});
}

}

void LIST_newgift::onCellInit(UILayout& ui, const Row& goods, int index) {
    const int id = goods.id();
    const bool isNew = InfoOrder::isNewgiftNew(id);
    // Each drawn good is reported, new or not; markSeen does the sorting out later.
    if (onNew_) onNew_(id);
    showRewards(ui, goods);

    // Clears what an earlier good left in the cell, because showState and the badges below only
    // switch things on.
    ui.hide("bt_buy");
    ui.hide("label_already");
    ui.removeLabelOnFlag("flag_cost");
    ui.removeLabelOnFlag("flag_cant");
    ui.hide("label_cant");
    global.pay_open ? Shader::recover(ui.component("bt_buy")) : Shader::gray(ui.component("bt_buy"));
    shiftControls(ui, maxReward_);
    const std::vector<InfoOrder::Condition> unmet = InfoOrder::getCondition(id);
    showState(ui, id, unmet);

    for (const char* tag : {"locker", "new"}) {
        // The pulse of an earlier "new" mark would otherwise go on running on the reused cell.
        ui.component(tag)->stopAllActions();
        ui.hide(tag);
    }
    ui.removeLabelOnFlag("flag_index");
    // One badge per row: "new" goes before the lock, and the lock before the number. A new good
    // with unmet conditions therefore shows "new", except in jump mode, where it shows the lock.
    if (isNew && !isJump_) {
        const auto mark = ui.component("new");
        mark->setVisible(true);
        mark->setFrame(newFrame());
        Style::makePuyo(mark, 1, kNewScale);
    } else if (!unmet.empty()) {
        ui.show("locker");
    } else {
        ui.createLabelOnFlag("flag_index", std::to_string(index));
    }
    // The row is captured by value, since the tap comes long after the reference passed in here
    // has gone.
    ui.button("bt_buy", [goods] { InfoOrder::order(goods, {}, kOrderInterval); })->setTapGroup("button_click");
}

// ---- The screen

void FRAME_newgift::open(Callback<void()> onClose, bool isJump, int season) {
    std::vector<Row> pages = InfoOrder::getNewgiftList(isJump, season);
    // With no page to list nothing opens, and onClose is not called.
    if (pages.empty()) return;
    const auto screen = make<FRAME_newgift>(isJump, season, std::move(pages));
    PopManager::open(screen, {.onClose =
                                  [screen, onClose] {
                                      // The closure holds the screen, so the ticks can still be
                                      // read while it closes. They are saved before the caller's
                                      // callback runs.
                                      screen->saveTicks();
                                      if (onClose) onClose();
                                  },
                              .maskOpacity = kBackdrop,
                              // At log-in it opens over the day's other offers, whose titles would stand under its
                              // line on how to close it.
                              .hidesCovered = true});
}

FRAME_newgift::FRAME_newgift(bool isJump, int season, std::vector<Row> pages)
    : UI_base(frameLayout(season), BIG_TYPE::POP), isJump_(isJump), season_(season), pages_(std::move(pages)) {
    // Counts all rows of the season, including pages that are not listed now, because the frame's
    // layout has paging parts for each of them.
    total_ = static_cast<int>(CsvParser::getCsvList("newgift", {.filters = {{"group", season}}}).size());
}

void FRAME_newgift::initUI() {
    // The season layouts need not have all three blockers.
    for (int i = 1; i <= 3; ++i) {
        if (const std::string tag = fmt::format("mask{}", i); hasComponent(tag)) blockTouches(tag);
    }
    initSwipe();
    initPageButtons();
    initArrows();
    // Comes last: the first page change also fades in the arrows and the paging dots, which must
    // have been set up by then.
    changePage(1, true);
}

void FRAME_newgift::subscribe() {
    // Just the open page is redrawn. Other built pages catch up when changePage returns to them,
    // as it calls drawGoods each time.
    ManagerInfo::onDataChange(this, InfoOrder::kTopic, [this] { drawGoods(position_); });
}

int FRAME_newgift::wrap(int at) const {
    const int count = static_cast<int>(pages_.size());
    // Brings a position back into 1 to count, going round: with 4 pages, 5 becomes 1 and 0 becomes
    // 4. Adding count is needed because the remainder of a negative number is negative in C++.
    return ((at - 1) % count + count) % count + 1;
}

/// The catcher lies over everything and only watches, so that taps still reach the controls below it.
void FRAME_newgift::initSwipe() {
    const auto catcher = component("touch_mask");
    catcher->setDepth(kTopDepth);
    catcher->setSwallowsTouches(false);
    catcher->setTouchHandler([this](const engine::Touch& touch) {
        if (touch.phase == engine::TouchPhase::Began) {
            touchX_ = touch.position.x;
            touchTime_ = Time::time();
        } else if (touch.phase == engine::TouchPhase::Ended || touch.phase == engine::TouchPhase::Cancelled) {
            const double moved = touch.position.x - touchX_;
            if (Time::time() - touchTime_ < kSwipeTime && pages_.size() > 1) {
                // Moving left brings the next page, moving right the one before, and both go round
                // at the ends.
                if (moved < -kSwipeDistance) changePage(wrap(position_ + 1), true);
                if (moved > kSwipeDistance) changePage(wrap(position_ - 1), false);
            }
        }
        return true;
    });
}

void FRAME_newgift::initPageButtons() {
    const int listed = static_cast<int>(pages_.size());
    // The paging dots' ground and the blocker that keeps taps on it from closing the screen go together: without
    // them, that spot is the darkness around the page.
    if (listed <= 1) {
        for (const char* tag : {"pager_bg", "mask2"}) removeComponentByTag(tag);
    }
    // The row moves right by 30 for each page that is not listed: with 3 of 5 listed that is 60.
    const double shift = (total_ - listed) * kButtonStep;
    for (int i = 1; i <= total_; ++i) {
        const std::string button = fmt::format("page_{}", i);
        const std::string background = fmt::format("page_bg_{}", i);
        const std::string mark = fmt::format("new_{}", i);
        // A lone page has nothing to page to, so it shows no dot for paging.
        if (i > listed || listed == 1) {
            // The parts are removed rather than hidden, which is why changePage asks hasComponent
            // before it fades a dot.
            for (const std::string& tag : {button, background, mark}) removeComponentByTag(tag);
            continue;
        }
        for (const std::string& tag : {button, background, mark}) {
            const auto part = component(tag);
            part->setPositionX(part->getPosition().x + shift);
        }
        // The mark is set once, when the screen opens, and stays while the player pages through.
        const bool isNew = !isJump_ && InfoOrder::isNewgiftNewPage(pages_.at(i - 1).integer("once_index"));
        show(mark, isNew);
        if (isNew) component(mark)->setFrame(newFrame());
        this->button(button,
                     [this, i] {
                         // The page slides in the direction of its number. A tap on the current
                         // dot ends in changePage's first test.
                         if (pages_.size() > 1) changePage(i, i > position_);
                     })
            ->setTapGroup("button_click");
    }
}

void FRAME_newgift::initArrows() {
    constexpr std::array kArrows{"left", "right", "bt_left", "bt_right"};
    if (pages_.size() <= 1) {
        // The band of the arrows' blocker goes with them.
        for (const char* tag : kArrows) removeComponentByTag(tag);
        removeComponentByTag("mask3");
        return;
    }
    // The left arrow is made the mirror image of the right one, whichever way that is drawn.
    component("left").as<engine::Sprite>()->setFlippedX(!component("right").as<engine::Sprite>()->isFlippedX());
    const double wide = getBigWidth() * getBigScale();
    // The arrows move outward by half of the width beyond 960, up to 32: a width of 1000 gives 20,
    // 1100 gives 32, and 900 gives 0.
    const double outward = std::min(kArrowShift, std::max(0.0, (wide - kDesignWidth) / 2));
    for (const char* tag : kArrows) {
        const auto part = component(tag);
        const bool isLeft = std::string_view(tag).ends_with("left");
        part->setPositionX(part->getPosition().x + (isLeft ? -outward : outward));
        // showArrows later fades in "left" and "right" alone. The two buttons stay at opacity 0
        // and serve as the areas that take the taps.
        part->setOpacity(0);
        part->setDepth(kTopDepth);
    }
    button("bt_left", [this] { changePage(wrap(position_ - 1), false); })->setTapGroup("button_click");
    button("bt_right", [this] { changePage(wrap(position_ + 1), true); })->setTapGroup("button_click");
}

// Leaves the old page, moves position_, builds or fetches the new page, draws its goods and then
// animates it in. A request for the current page or for one out of range changes nothing. With
// slideLeft the old page goes out to the left and the new one enters from the right. The first
// page appears in place, without slide or sound.
void FRAME_newgift::changePage(int to, bool slideLeft) {
    if (to == position_ || to < 1 || to > static_cast<int>(pages_.size())) return;
    const BigOffset big = getBigOffset();
    const UIFlag& place = flag("flag_pages");
    const engine::Vec2 offset{big.x + place.x, big.y + place.y};
    const bool wasShown = position_ != 0;
    const double away = slideLeft ? -kSlide : kSlide;
    if (wasShown) {
        const auto& old = views_.at(position_).ui;
        // With quick paging the old page may still be sliding in, and that movement would work
        // against the one started here.
        old->stopAllActions();
        old->runAction(action::together({action::sequence({action::fadeTo(kMove, 0, Ease::OutSine), action::hide()}),
                                         action::moveTo(kMove, {offset.x + away, offset.y}, Ease::OutSine)}));
    }
    position_ = to;
    PageView& view = buildPage(to);
    drawGoods(to);
    // A page that was left earlier was hidden at the end of its fade.
    view.ui->setVisible(true);
    showArrows(wasShown);
    if (wasShown) {
        // On a quick return the page may still be on its way out; the hide at the end of that
        // sequence would make it vanish again.
        view.ui->stopAllActions();
        view.ui->setOpacity(0);
        view.ui->setPosition({offset.x - away, offset.y});
        // The new page starts at 0.1 seconds, while the old one is halfway through its 0.2, and
        // arrives at 0.3.
        view.ui->runAction(action::sequence(
            {action::delay(kDelay), action::together({action::fadeTo(kMove, 255, Ease::OutSine),
                                                      action::moveTo(kMove, {offset.x, offset.y}, Ease::OutSine)})}));
        Sound::playSound("ui_close");
    } else {
        view.ui->setOpacity(255);
        view.ui->setPosition({offset.x, offset.y});
    }
    for (int i = 1; i <= static_cast<int>(pages_.size()); ++i) {
        const std::string tag = fmt::format("page_{}", i);
        if (!hasComponent(tag)) continue;
        component(tag)->stopAllActions();
        component(tag)->runAction(action::fadeTo(kMove, i == to ? 255 : 0, Ease::OutSine));
    }
}

void FRAME_newgift::showArrows(bool wasShown) {
    if (pages_.size() <= 1) return;
    for (const char* tag : {"left", "right"}) {
        const auto arrow = component(tag);
        arrow->stopAllActions();
        std::vector<engine::Action> steps;
        // On a page change the arrows go dark first and return with the new page; on the first
        // page they are dark already.
        if (wasShown) steps.push_back(action::fadeTo(kDelay, 0, Ease::OutSine));
        steps.push_back(action::fadeTo(kMove, 255, Ease::OutSine));
        // The shining starts after the fade is done, as both of them work on the arrow's opacity.
        // The stopAllActions above ends it at the next page change.
        steps.push_back(action::call([arrow] {
            Style::makeShining(arrow, {.min = 64,
                                       .max = 255,
                                       .time = 0.5,
                                       .interval = 0.2,
                                       .upEasing = Ease::InOutSine,
                                       .downEasing = Ease::InOutSine});
        }));
        arrow->runAction(action::sequence(std::move(steps)));
    }
}

FRAME_newgift::PageView& FRAME_newgift::buildPage(int at) {
    // A page is built once and then kept, so its list, figure and record of shown goods last until
    // the screen closes.
    if (const auto found = views_.find(at); found != views_.end()) return found->second;
    const Row& page = pages_.at(at - 1);
    PageView& view = views_[at];
    view.ui = make<UILayout>(fmt::format("{}_{}", frameLayout(season_), page.integer("index")));
    addChild(view.ui, kPageDepth);
    expose(fmt::format("page[{}]", at), view.ui);
    UILayout& ui = *view.ui;
    const int index = page.integer("index");
    // The tick to hide a page is offered if the screen was opened in jump mode and InfoVars has a
    // mark for this page.
    const bool hasSlot = InfoVars::ignoreMarkOf(season_, index).has_value();
    if (isJump_ && hasSlot) {
        // Ticks are kept by the page's own index and not by its position, since saveTicks looks
        // the mark up by that index.
        ticks_.emplace(index, false);
        ui.button("bt_ignore", [this, index, &ui] {
              ticks_[index] = !ticks_[index];
              ui.show("selected_ignore", ticks_[index]);
          })->setTapGroup("button_click", ui.component("ignore_icon"));
        ui.show("selected_ignore", false);
    } else {
        // A page that no slot can hide gets no tick.
        for (const char* tag : {"bt_ignore", "selected_ignore", "ignore_icon"}) ui.removeComponentByTag(tag);
        ui.removeLabelOnFlag("label_ignore");
        // What stood above the tick comes to the column's middle before the texts are drawn on their places.
        if (ui.getFlagByTag("ignore_row")) PanelFit::closeOverGone(ui, "ignore_row");
    }
    initTexts(ui, page);

    view.list = ui.createListOnFlag<LIST_newgift>("flag_list");
    // The mode and the callback must be set before drawGoods gives the list its items, because
    // drawing a cell uses both.
    view.list->setIsJump(isJump_);
    view.list->setNewCallback([this, at](int id) { views_.at(at).shown.insert(id); });

    if (ui.hasComponent("icon_bg")) {
        ui.tapArea("icon_bg", [this, at] {
              playNextAction(views_.at(at), pages_.at(at - 1));
          })->setTapGroup("bg_click");
    }
    initShowcase(view, page);
    return view;
}

void FRAME_newgift::initTexts(UILayout& ui, const Row& page) {
    const Style::Lettering twoColours{.fontColor = "color_1", .blurColor = "color_2"};
    auto named = twoColours;
    named.customText = page.text("name");
    Style::makeFont(ui, "label_name", named);
    auto titled = twoColours;
    titled.customText = page.text("title");
    Style::makeFont(ui, "label_title", titled);
    // This label gets no custom text, unlike the others, whose words come from the page's row.
    Style::makeFont(ui, "label_sale", {.blurColor = "color_3", .resolution = 100, .blurRadius = 20, .sampleNum = 10});
    auto sale = twoColours;
    sale.customText = page.text("sale_desc");
    Style::makeFont(ui, "label_dazhe", sale);
    if (const auto badge = ui.getComponentByTag("bg_sale")) {
        const auto label = ui.getComponentByTag<engine::Node>("label_dazhe");
        // Measured after the sale text was drawn, so that the badge fits it: a text 140 wide gives
        // a badge of 200. Without the label the badge is just the margin.
        const double width = label ? label->getContentSize().width : 0;
        badge->setContentSize({width + kSaleMargin, badge->getContentSize().height});
    }
}

// Fills the showcase by the row's show_type: a hero or a pet stands on a small map of its own, an
// item is a pulsing icon, and another type leaves the place empty.
void FRAME_newgift::initShowcase(PageView& view, const Row& page) {
    UILayout& ui = *view.ui;
    const int type = page.integer("show_type");
    const int showID = page.integer("show_id");
    const engine::Rect area = ui.flag("flag_icon").rect();
    if (type == SHOW_HERO || type == SHOW_PET) {
        Map::loadAssets(); // for the shadow, also in a scene without a map
        const auto stage = make<Map>(kStageWidth, kStageHeight, true);
        const bool isHero = type == SHOW_HERO;
        stage->config.scale.unit = isHero ? kHeroScale : kPetScale;
        stage->setPosition({area.center().x, area.y});
        // The shadow is a sprite placed here at a scale chosen for the kind of figure; the
        // figure's own is turned off below, or there would be two.
        stage->add<engine::Sprite>("#map_assets_shadow")->setScale(isHero ? kHeroShadow : kPetShadow);
        if (isHero) {
            const auto hero = make<Hero>();
            hero->setHeroTempleteID(showID);
            view.figure = hero;
        } else {
            const auto pet = make<Pet>();
            pet->setInfo(make<proto::petInfo>(proto::petInfo{.base_id = showID, .level = 1, .quality = 1}));
            view.figure = pet;
        }
        view.figure->setAngle(std::numbers::pi / 2);
        view.figure->display(stage);
        view.figure->setShadowEnabled(false);
        view.figure->randomizeFrame();
        view.figure->selfUpdate();
        ui.addChild(stage, UILayout::kListDepth);
        ui.expose("figure", view.figure);
        // Starts before the first action, as playNextAction steps forward before it plays and so
        // lands on 0.
        view.action = -1;
        playNextAction(view, page);
    } else if (type == SHOW_ITEM) {
        const auto icon = ui.createIconOnFlag("flag_icon", IconManager::getItemIcon(TextId(showID)));
        Style::makePuyo(icon, 1, icon->getScaleX());
    }
}

void FRAME_newgift::playNextAction(PageView& view, const Row& page) {
    if (!view.figure) return;
    const std::vector<std::string> names = actionsOf(page);
    if (names.empty()) return;
    // Goes round the row's list: with three names 0, 1, 2 and then 0 again. An action that the
    // figure lacks keeps its turn and shows "idle".
    view.action = (view.action + 1) % static_cast<int>(names.size());
    const std::string& name = names.at(static_cast<std::size_t>(view.action));
    view.figure->setAction(view.figure->hasAction(name) ? name : "idle");
}

void FRAME_newgift::drawGoods(int at) {
    // A change notice can name a position whose page has not been built; there is nothing to
    // redraw then.
    if (!views_.contains(at)) return;
    PageView& view = views_.at(at);
    const Row& page = pages_.at(at - 1);
    std::vector<Row> goods = InfoOrder::getOnceList(page.integer("once_index"));
    std::ranges::sort(goods, {}, &Row::id);
    int most = 0;
    for (const Row& row : goods) most = std::max(most, rewardCount(row));
    // Has to come before setItems, since each cell reads it while being drawn to place its
    // controls.
    view.list->setMaxReward(most);
    view.list->setItems(std::move(goods));
    const int index = page.integer("index");
    if (isJump_ && view.ui->hasComponent("selected_ignore")) view.ui->show("selected_ignore", isTicked(index));
}

void FRAME_newgift::saveTicks() const {
    if (!isJump_) return;
    // Only ticks that are on get written; one that was set and taken back leaves the stored marks
    // alone.
    for (const auto& [index, isOn] : ticks_) {
        if (!isOn) continue;
        if (const auto slot = InfoVars::ignoreMarkOf(season_, index)) InfoVars::setIgnore(*slot);
    }
}

/// A page counts as seen once every good of it that is new had its cell shown, which needs scrolling through them.
void FRAME_newgift::markSeen() {
    for (const auto& [at, view] : views_) {
        const Row& page = pages_.at(at - 1);
        const int onceIndex = page.integer("once_index");
        const std::vector<Row> goods = InfoOrder::getOnceList(onceIndex);
        // all_of is true for an empty list, so without this test a page with no goods would be
        // marked as seen.
        if (goods.empty()) continue;
        // Goods that are not new need no look. With three new ones of which two were scrolled into
        // view, the page stays new. Pages that were not visited are not in views_ and stay as they
        // are.
        const bool allShown = std::ranges::all_of(goods, [&view](const Row& row) {
            return !InfoOrder::isNewgiftNew(row.id()) || view.shown.contains(row.id());
        });
        if (allShown) InfoOrder::markNewgiftPage(onceIndex);
    }
}

void FRAME_newgift::onCleanup() {
    // Comes before the base class's cleanup, while the pages and their records of shown goods are
    // still there.
    markSeen();
    UI_base::onCleanup();
}
