/*
 * Shows the tavern's offers beside the keeper and drives their renewal. A paid refresh passes
 * mayRefresh(), askToRefresh() and refreshStep(), which only sends the request; the subscription
 * to InfoTavern's topic then calls refresh() to redraw offers, timer and cost. An automatic run
 * repeats refreshStep() from a frame task until isTargetMet(). Both ways share isRefreshInFlight_,
 * so that one request is out at a time, and stopAuto() ends a run. Further frame tasks drive the
 * clock, the tutorial's cover and the place of the chip of the raised chances.
 */
#include "view/tavern/frame_tavern.h"

#include "engine/action.h"
#include "engine/director.h"
#include "model/building/info_building.h"
#include "model/guide/info_guide.h"
#include "model/hero/info_hero.h"
#include "model/item/info_item.h"
#include "model/tavern/info_tavern.h"
#include "rules/attr_set.h"
#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "runtime/manager_info.h"
#include "runtime/refresh_manager.h"
#include "runtime/time.h"
#include "ui/alert.h"
#include "ui/clear_place.h"
#include "ui/pop_msg.h"
#include "ui/pop_notice.h"
#include "ui/ui_manager.h"
#include "view/common/item_lists.h"
#include "view/hero/hero_display.h"
#include "view/probup/frame_probup.h"
#include "view/tavern/frame_tavern_preview.h"
#include "view/tavern/frame_tavern_quality.h"
#include "world/unit/hero.h"
#include "world/unit/player.h"
#include "world/unit/team_manager.h"

#include <algorithm>
#include <cmath>

using InfoBuilding::TAG::TAVERN;
using InfoTavern::RefreshMode;

namespace {

/// The tutorial step that brings the player to the offers, and the hero that it has hired first.
constexpr int kGuideOffersStep = 1010;
constexpr int kGuideHero = 100020;

// Automatic refresh is on offer only where the tavern's top quality reaches this.
constexpr int kLowestAutoQuality = 2;
// Counted in frames of 1/60 second, so the pause is 5/60, about 0.083 seconds, whatever the real
// frame rate.
constexpr double kAutoFrames = 5;
constexpr double kFramesPerSecond = 60;
constexpr const char* kAutoTask = "autoRefresh";
constexpr const char* kTimerTask = "timer";

constexpr double kOddsPitch = 30;
constexpr double kOddsSlide = 5;
constexpr double kOddsSeconds = 0.1;
constexpr double kOddsStagger = 0.02;

constexpr const char* kBoostTask = "placeBoost";
/// Kept between the chip of the raised chances and what it leaves in sight.
constexpr double kBoostMargin = 8;
constexpr double kLeastFigure = 40;

/// What the chip of the raised chances leaves in sight over the map: the player's plate and the party's heroes.
std::vector<engine::Rect> partyInSight() {
    std::vector<engine::Rect> kept;
    if (const Ref<Player> player = Player::current.lock();
        player && player->titleLabel && player->titleLabel->isShown())
        kept.push_back(*player->plateOnScreen());
    for (const Ref<Hero>& hero : TeamManager::getTeam()) {
        if (!hero || !hero->isShown()) continue;
        if (const auto figure = hero->figureOnScreen(kLeastFigure)) kept.push_back(*figure);
    }
    return kept;
}

/// Moves a node by that much on the screen.
void moveOnScreen(engine::Node& node, engine::Vec2 move) {
    const Ref<engine::Node> parent = node.getParent();
    // A position is in the parent's units, so both screen points are converted and their
    // difference is added. Under a parent drawn at double size, 10 on the screen becomes a change
    // of 5.
    const engine::Vec2 from = node.toScreen({});
    node.setPosition(node.getPosition() + parent->toLocal(from + move) - parent->toLocal(from));
}

/// Absent when the period has no refresh left.
std::optional<std::vector<ItemCount>> nextRefreshCost() {
    // A plug-in of the building can replace the price list: its value1 then names the refresh type
    // to look up. The price asked for is that of the next refresh, so after 2 refreshes it is the
    // 3rd.
    const Row plugIn = InfoBuilding::getPlusData(TAVERN, InfoTavern::kRefreshCostType);
    const int costType = plugIn ? plugIn.integer("value1") : RefreshManager::TYPE::TAVERN;
    const auto materials = RefreshManager::get(costType, InfoTavern::getRefreshCount() + 1).materials;
    if (!materials) return std::nullopt;
    std::vector<ItemCount> cost;
    for (const auto& material : *materials) cost.push_back({material.base_id, material.num});
    return cost;
}

bool hasAutoRefresh(std::optional<int> level = {}) {
    return InfoTavern::getProbs(level).topQuality >= kLowestAutoQuality;
}

// Climbs from the building's effective level to the first one that has automatic refresh, for the
// text of the disabled button. At level 3, with the feature starting at 5, it gives 5.
int autoRefreshLevel() {
    const int highest = CsvParser::getMaxID("tavern").value_or(0);
    int level = InfoBuilding::getBuildingLevel(TAVERN).effective;
    while (level <= highest && !hasAutoRefresh(level)) ++level;
    return level;
}

std::string shareText(double share) {
    // Rounds down to a tenth of a percent, so a chance is not overstated: 0.1239 becomes
    // floor(123.9) / 10, which is 12.3%. Shares under 0.01 share one text.
    return share < 0.01 ? "<1.0%" : LabelText(std::floor(share * 1000) / 10).text + "%";
}

std::string clockText(double seconds) {
    // The clamp keeps a time already past at zero instead of writing a negative clock.
    return Time::formatMinite(std::max(seconds, 0.0), "%02d:%02d");
}

// An offer can be hired only if its place holds a hero and that hero is not yet taken.
bool isOpen(const proto::tavernOffer& offer) {
    return offer.base_id != 0 && offer.hired != 1;
}

}

class LIST_tavern final : public ListOf<proto::tavernOffer> {
public:
    explicit LIST_tavern(const engine::Rect& box)
        : ListOf(box, {.cell = "cell_tavern", .extent = 245, .cols = 2, .isBounc = false}) {}

private:
    void onCellInit(UILayout& ui, const Item& offer, int) override {
        // A place without an open offer is cleared explicitly, since the cell may still hold the
        // hero of the offer shown there before. The hired mark then tells a taken place from an
        // empty one.
        isOpen(offer) ? showHero(ui, offer) : clearHero(ui);
        for (const char* tag : {"border", "head_bg", "skill_mask", "attr_icon_1", "attr_icon_2", "attr_icon_3"}) {
            ui.show(tag, isOpen(offer));
        }
        ui.show("hired", offer.hired == 1);
    }

    static void clearHero(UILayout& ui) {
        for (const char* tag :
             {"flag_name", "flag_job", "flag_attr_value_1", "flag_attr_value_2", "flag_attr_value_3"}) {
            ui.removeLabelOnFlag(tag);
        }
        ui.removeNodeOnFlag("flag_head");
        ui.removeIconOnFlag("slot_skill");
    }

    // Takes the hero by value because it changes the id; the offer in the list keeps its own.
    static void showHero(UILayout& ui, proto::heroInfo hero) {
        hero.id = -1; // so that no owned hero's gear counts for it
        HeroDisplay::showName(ui, hero);
        showJob(ui, hero);
        HeroDisplay::showPortrait(ui, "flag_head", hero, {.scale = 3, .offset = {0, 5}});
        HeroDisplay::showAttributes(ui, hero, HeroDisplay::attributesWithoutPets(hero));
        ui.component("border")->setColor(InfoHero::getQualityColor(hero.quality));
        HeroDisplay::showSkill(ui, InfoHero::getActiveSkill(hero));
    }

    static void showJob(UILayout& ui, const proto::heroInfo& hero) {
        const std::string job = InfoHero::getJob(hero).text("job_name");
        const std::string affix = HeroDisplay::affixName(hero);
        // In alphabetic languages the label holds the affix alone. Otherwise it holds job and
        // affix, or just the job when the hero has no affix.
        if (Localization::isAlphabet()) {
            ui.createLabelOnFlag("flag_job", affix);
        } else if (hero.affix > 0) {
            ui.replaceLabelOnFlag("flag_job", {job, affix});
        } else {
            ui.createLabelOnFlag("flag_job", job);
        }
    }
};

void FRAME_tavern::open(const Ref<ClipOnMap>& npc, Callback<void()> onOpened) {
    make<FRAME_tavern>()->openBeside(npc, 100, std::move(onOpened));
}

void FRAME_tavern::init() {
    // initUI() comes first because refresh() fills the lists that it creates. subscribe() comes
    // before the request for expired offers, because that branch does not draw them here and
    // relies on the data change to do so.
    initUI();
    hideOdds();
    subscribe();
    InfoTavern::needRefresh() ? InfoTavern::refresh(RefreshMode::Expired) : refresh();
    showTargetQuality();
    FRAME_probup::createOnFlag(*this, "flag_probup", getSrcText("集会所"), {1, 2, 3});
    addEnterFrame(kBoostTask, [this] { placeBoost(); });
}

/// The chip of the raised chances keeps the layout's place over the map at the view's top while that leaves the
/// player's plate and the party's heroes in sight, as the view closes in on the keeper and a hero hired joins the
/// party: else it moves as little as leaves them in sight, beside the panel, and stays there while that does.
void FRAME_tavern::placeBoost() {
    const auto chip = getMember("probup");
    if (!chip || !chip->isShown()) return;
    std::vector<engine::Rect> kept = partyInSight();
    const auto isClear = [&kept](const engine::Rect& box) {
        return std::ranges::none_of(kept, [&box](const engine::Rect& one) { return ClearPlace::overlaps(box, one); });
    };
    // Checks only the plate and the heroes. While they are clear the chip is left where it is,
    // even if it was moved earlier, so it does not jump back and forth.
    if (isClear(chip->getScreenBox())) return;
    // Goes back to the layout's place before measuring, so that the move is the least from there
    // and moves do not add up over time. The first time there is nothing to restore, and the
    // present place is recorded as that home.
    if (boostHome_) chip->setPosition(*boostHome_);
    boostHome_ = chip->getPosition();
    // The panel joins the obstacles only now, for the search. If no clear place is found, the chip
    // stays at its home.
    kept.push_back(component("bg")->getScreenBox());
    const auto move = ClearPlace::moveClear(chip->getScreenBox(), kept, engine::Director::viewSize(), kBoostMargin);
    if (move) moveOnScreen(*chip, *move);
}

void FRAME_tavern::initUI() {
    blockTouches("bg");
    closeButton();
    const auto cover = blockTouches("guide_mask");
    // The cover must lie above the labels to catch taps on the offers. It is lifted once the
    // tutorial is past the step, which can happen while the screen is open, so a frame task
    // watches for it. If it is already lifted, no task is needed.
    cover->setDepth(kLabelDepth + 1);
    const auto liftCover = [cover] { cover->setVisible(!InfoGuide::isAfter(kGuideOffersStep)); };
    liftCover();
    if (cover->isVisible()) addEnterFrame("guide", liftCover);

    initOffers();
    initAutoButtons();
    costList_ = createListOnFlag<CostList>("flag_cost");
    replaceLabelOnFlag("flag_time", {clockText(InfoTavern::getNextRefreshTime() - Time::now())});

    tapArea("time_area", [] { POP_msg::open(RefreshManager::getDesc(RefreshManager::TYPE::TAVERN)); });
    tapArea("quality_area", [this] {
        // Ends the run first, so that it does not go on spending towards a target that is being
        // changed.
        stopAuto();
        FRAME_tavern_quality::open(safeFunc([this] { showTargetQuality(); }));
    });
    button("bt_prob", [this] { isOddsShown_ ? hideOdds() : showOdds(); });
    button("bt_refresh", [this] {
        if (!mayRefresh()) return;
        // A refresh by hand replaces an automatic run. The run ends even if the player then
        // declines the question.
        stopAuto();
        askToRefresh([this] { refreshStep(); });
    });
}

void FRAME_tavern::initOffers() {
    offers_ = createListOnFlag<LIST_tavern>("flag_list");
    offers_->setTapGroup();
    offers_->addTap([this](const auto& tap) {
        // Until the tutorial is past step 1011, only the hero 100020 can be opened. Taps are also
        // ignored until onFocused() has run, and on empty or hired places.
        const bool isAllowed = InfoGuide::isAfter(kGuideOffersStep + 1) || tap.data.base_id == kGuideHero;
        if (isFocusFinished_ && isOpen(tap.data) && isAllowed) FRAME_tavern_preview::open(tap.data, tap.index);
    });
}

void FRAME_tavern::initAutoButtons() {
    button("bt_auto", [this] {
        if (mayRefresh()) askToRefresh([this] { startAuto(); });
    });
    button("bt_auto_stop", [this] { stopAuto(); });
    button("bt_auto_disabled",
           [] { Alert::open(StringUtil::replace(getSrcText("集会所升至{1}级后开启自动功能"), autoRefreshLevel())); });
    showAutoButtons(false);
}

void FRAME_tavern::subscribe() {
    ManagerInfo::onDataChange(this, InfoTavern::kTopic, [this] { refresh(); });
}

void FRAME_tavern::refresh() {
    offers_->setItems(*InfoTavern::getData()->list);
    // showTimer() removes this task when the time is up, so it is added again with the new data.
    addEnterFrame(kTimerTask, [this] { showTimer(); });
    showTimer();
    showCost();
}

void FRAME_tavern::showTimer() {
    // Rounds down, so 0.5 seconds left reads as 0 and still shows the clock, while 0.2 seconds
    // past gives -1 and ends it.
    const int seconds = static_cast<int>(std::floor(InfoTavern::getData()->refresh_time - Time::now()));
    if (seconds < 0) {
        removeEnterFrame(kTimerTask);
        createLabelOnFlag("flag_time", getSrcText("重开界面"));
    } else if (seconds != shownSeconds_) {
        replaceLabelOnFlag("flag_time", {clockText(seconds)});
    }
    // Keeps the last second written, so that the label changes once a second and not every frame.
    // It is empty at first and negative after the end, so the next valid time differs and is
    // drawn.
    shownSeconds_ = seconds;
}

void FRAME_tavern::showCost() {
    const auto cost = nextRefreshCost();
    // With no refresh left the list is hidden but keeps its former items, which mayRefresh() still
    // reads. It is refreshStep() that then holds back the request.
    if (cost) costList_->setItems(*cost);
    costList_->setVisible(cost.has_value());
    createLabelOnFlag("flag_cost", cost ? "" : getSrcText("本时段没有刷新次数了"));
}

void FRAME_tavern::showTargetQuality() {
    targetQuality_ = InfoTavern::getTavernQuality();
    component("quality_icon")->setColor(InfoHero::getQualityColor(targetQuality_));
}

void FRAME_tavern::showOdds() {
    using namespace engine::action;
    isOddsShown_ = true;
    const engine::Rect anchor = flag("flag_prob");
    for (const auto& [quality, share] : InfoTavern::getProbs().chances) {
        if (share <= 0) continue;
        // Counts the rows made so far, so a skipped quality leaves no gap. The third row has 2
        // before it: it starts at 60 - 5 = 55 past the anchor after 0.04 seconds, and slides by 5
        // to 60.
        const auto before = static_cast<double>(oddsRows_.size());
        const engine::Color color = InfoHero::getQualityColor(quality);
        const auto row = oddsRows_.emplace_back(UIManager::getUI("com_tavern_prob"));
        row->component("icon")->setColor(color);
        row->createLabelOnFlag("flag_prob", shareText(share), {.color = color});
        row->setPosition(anchor.x, anchor.y + kOddsPitch * before - kOddsSlide);
        row->setOpacity(0);
        addChild(row, kLabelDepth);
        row->runAction(sequence(
            {delay(kOddsStagger * before), together({fadeIn(kOddsSeconds, engine::Ease::OutSine),
                                                     moveBy(kOddsSeconds, {0, kOddsSlide}, engine::Ease::OutSine)})}));
    }
    show("prob_bg");
    component("prob_bg")->setSize({}, anchor.y + kOddsPitch * oddsRows_.size());
}

void FRAME_tavern::hideOdds() {
    using namespace engine::action;
    isOddsShown_ = false;
    hide("prob_bg");
    // The member is emptied before the rows have faded, so that a new showOdds() starts again from
    // the first place. Stopping their actions keeps an unfinished fade-in from working against the
    // fade-out.
    for (const auto& row : std::exchange(oddsRows_, {})) {
        row->stopAllActions();
        row->runAction(sequence({fadeOut(kOddsSeconds, engine::Ease::OutSine), removeSelf()}));
    }
}

bool FRAME_tavern::mayRefresh() const {
    if (!InfoGuide::isFin()) {
        Alert::open(getSrcText("引导期间该功能无法使用"));
        return false;
    }
    // Checks the cost on display, so it relies on showCost() having filled the list.
    if (!InfoItem::checkCost(costList_->items())) {
        Alert::open(getSrcText("消耗物品不足"));
        return false;
    }
    return true;
}

bool FRAME_tavern::isTargetMet() const {
    // Any offer at or above the target counts: target 3 is met by a best quality of 4.
    return targetQuality_ <= InfoTavern::getBestQuality();
}

void FRAME_tavern::askToRefresh(const Callback<void()>& proceed) {
    // Nothing worth keeping is on offer, so no question is asked.
    if (!isTargetMet()) return proceed();
    const int best = InfoTavern::getBestQuality();
    POP_notice::open(StringUtil::replace(getSrcText("有[color={1}]{2}[/color]品质佣兵，是否刷新？"),
                                         InfoHero::getQualityColorStr(best), InfoHero::getQualityName(best)),
                     {.confirmFunc = safeFunc([proceed] { proceed(); }),
                      .confirmDesc = getSrcText("刷新"),
                      .cancelDesc = getSrcText("取消"),
                      .confirmButtonStyle = BUTTON_STYLE::RED});
}

void FRAME_tavern::refreshStep() {
    // One request at a time, and none when the period has no refresh left. The flag is set before
    // the request goes out, so that its reply finds it set.
    if (isRefreshInFlight_ || !nextRefreshCost()) return;
    isRefreshInFlight_ = true;
    const auto refused = [this] {
        stopAuto();
        isRefreshInFlight_ = false;
    };
    // Success only clears the flag; the new offers arrive through subscribe(). A refusal also ends
    // an automatic run, which would otherwise repeat the same request.
    InfoTavern::refresh(RefreshMode::Paid, safeFunc([this] { isRefreshInFlight_ = false; }), safeFunc(refused));
}

void FRAME_tavern::startAuto() {
    showAutoButtons(true);
    countdown_ = kAutoFrames;
    // The first refresh goes out without testing the target, since the player has already agreed
    // to lose the present offers.
    refreshStep();
    addEnterFrame(kAutoTask, [this](double seconds) {
        // The pause also runs down while a request is out. After a slow reply the next step
        // therefore comes at once, but not before the reply. At 30 frames a second each frame
        // takes 2 off, so 5 falls to 3, 1 and -1.
        countdown_ -= seconds * kFramesPerSecond;
        if (isRefreshInFlight_ || countdown_ > 0) return;
        // Tested after the reply and before the next request, so that a run does not refresh away
        // the offer it was looking for.
        if (isTargetMet()) return stopAuto();
        countdown_ = kAutoFrames;
        refreshStep();
    });
}

// May be called with no run under way, as onClose() and the refresh by hand do; it then only
// resets the buttons and the countdown.
void FRAME_tavern::stopAuto() {
    showAutoButtons(false);
    removeEnterFrame(kAutoTask);
    countdown_ = 0;
}

void FRAME_tavern::showAutoButtons(bool isRunning) {
    // Read again at each call, so the choice between the start button and the disabled one follows
    // the tavern's present chances.
    const bool isAvailable = hasAutoRefresh();
    show("bt_auto", isAvailable && !isRunning);
    show("bt_auto_stop", isRunning);
    show("bt_auto_disabled", !isAvailable);
}
