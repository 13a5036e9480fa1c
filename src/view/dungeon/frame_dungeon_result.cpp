/*
 * Shows what a run has brought: a list that grows section by section and, after an exit, the
 * heroes ranked by damage. sectionsOf turns the result into a queue of labels and rows, reveal
 * hands these to the list one at a time, and the list lays each row out in as many columns as
 * widen has found room for. The list is therefore made after widen. Pieces are read from the bag's
 * snapshot when reveal is called, and copies serve from then on.
 */
#include "view/dungeon/frame_dungeon_result.h"

#include "engine/action.h"
#include "engine/director.h"
#include "model/bag/info_bag.h"
#include "model/drop/drop_manager.h"
#include "model/dungeon/dungeon_services.h"
#include "model/hero/info_hero.h"
#include "runtime/csv_parser.h"
#include "runtime/game_config.h"
#include "runtime/icon_manager.h"
#include "runtime/localization.h"
#include "ui/list_of.h"
#include "ui/pop_manager.h"
#include "ui/ui_manager.h"
#include "view/common/drop_slot.h"
#include "view/common/figures.h"
#include "world/unit/hero.h"

#include <cmath>
#include <deque>
#include <numbers>

namespace {

namespace action = engine::action;
using engine::Ease;

constexpr double kMaskOpacity = 200;
constexpr double kDesignWidth = 960;
constexpr int kColumns = 6;
constexpr int kMostExtraColumns = 2;
constexpr double kSlotPitch = 90;
constexpr double kSoldPitch = 120;
constexpr double kLabelHeight = 50;
constexpr double kRowMargin = 5;
constexpr double kRuleGap = 15;
constexpr double kFadeSeconds = 0.1;
constexpr int kPauseFrames = 5;
constexpr int kLongestPause = 60;

constexpr double kHeroScale = 2;
constexpr double kHeroShadowScale = 0.5;
constexpr double kTileOpacity = 200;
constexpr double kHeroInterval = 0.25;
constexpr double kHeroLead = 0.05;
constexpr double kEntrySeconds = 0.2;
constexpr double kEntryDrop = 20;
constexpr double kHeroFall = 50;
constexpr std::array kHeroAngles{0.0, std::numbers::pi / 2, 3 * std::numbers::pi / 2};

enum class LIST_TYPE { reward_resource = 1, reward_got, reward_lost, reward_sell };

/// A label, or with a `type` a row of entries.
struct Element {
    std::string label;
    LabelStyle style;
    std::optional<LIST_TYPE> type;
    std::vector<rewardInfo> arr;
    /// A label that heads nothing, and so has no rule.
    bool isNote = false;
};

// The best quality comes first, and equal ones keep the server's order as the sort is stable. All
// entries are taken to be items, without a look at their type.
std::vector<rewardInfo> itemsByQuality(const std::vector<proto::runReward>& rewards) {
    std::vector<rewardInfo> entries;
    for (const auto& reward : rewards) entries.push_back({DropType::ITEM, ItemCount{toInteger(reward.id), reward.num}});
    std::ranges::stable_sort(entries, std::greater(), [](const rewardInfo& entry) {
        return CsvParser::getCsvData("item", entry.baseId()).integer("quality");
    });
    return entries;
}

/// A piece that the snapshot lacks is left out.
std::vector<rewardInfo> entriesOf(const std::vector<proto::runReward>& rewards) {
    std::vector<rewardInfo> entries;
    for (const auto& reward : rewards) {
        if (reward.type == DropType::ITEM) {
            entries.push_back({DropType::ITEM, ItemCount{toInteger(reward.id), reward.num}});
        } else if (const auto piece = InfoBag::getBagItemInfo(reward.type, reward.id)) {
            entries.push_back(*piece);
        }
    }
    return entries;
}

/// A section with nothing in it is left out: a heading over an empty row reads as if something had failed to show.
/// A run that brought nothing at all says so.
std::deque<Element> sectionsOf(const proto::dungeonResult& result) {
    std::deque<Element> elements;
    const auto addSection = [&](const char* label, LIST_TYPE type, std::vector<rewardInfo> arr, LabelStyle style = {}) {
        if (arr.empty()) return;
        elements.push_back({.label = getSrcText(label), .style = std::move(style)});
        elements.push_back({.type = type, .arr = std::move(arr)});
    };
    addSection("收获资源", LIST_TYPE::reward_resource, itemsByQuality(result.reward_resource));
    if (result.safe == 1 || !result.reward_got.empty())
        addSection("获得物品#home", LIST_TYPE::reward_got, entriesOf(result.reward_got));
    // With safe at 1 no losses are shown, whatever the result lists.
    if (result.safe != 1)
        addSection("失去物品", LIST_TYPE::reward_lost, entriesOf(result.reward_lost), {.color = Style::disableColor});
    addSection("出售物品", LIST_TYPE::reward_sell, itemsByQuality(result.reward_sell));
    // This also keeps the queue from being empty, which reveal relies on when it takes the first
    // element untested.
    if (elements.empty()) {
        elements.push_back(
            {.label = getSrcText("这一趟什么也没带回来"), .style = {.color = Style::colorDisabled}, .isNote = true});
    }
    return elements;
}

void fadeInAfter(engine::Node& node, double delay) {
    node.setOpacity(0);
    node.runAction(action::sequence({action::delay(delay), action::fadeIn(kFadeSeconds, Ease::OutSine)}));
}

void dropInAfter(engine::Node& node, double delay, double opacity = 255) {
    // Hidden at once, as the node would otherwise stand there in full until its delay is over. The
    // move is relative, so the node comes to rest 20 below where the layout has put it.
    node.setOpacity(0);
    node.runAction(action::sequence(
        {action::delay(delay), action::together({action::moveBy(kEntrySeconds, {0, -kEntryDrop}, Ease::OutBack),
                                                 action::fadeTo(kEntrySeconds, opacity)})}));
}

/// `place` counts from 1, the hero who has dealt the most.
void showHero(UILayout& panel, int place, const HeroRef& hero, int percent) {
    const auto tag = [place](const char* prefix) { return prefix + std::to_string(place); };
    // The last place comes in first: in a team of three, place 3 waits 0.25 seconds, place 2 0.5
    // and place 1 0.75.
    const double delay = (GameConfig::hero_team_num - place + 1) * kHeroInterval;
    dropInAfter(*panel.component(tag("tile_")), delay, kTileOpacity);
    dropInAfter(*panel.component(tag("label_dmg_")), delay);
    dropInAfter(*panel.replaceLabelOnFlag(tag("flag_dmg_"), {percent}), delay);
    if (!hero) return;

    const auto figure = make<Hero>();
    figure->setInfo(hero);
    figure->setScale(kHeroScale);
    // There are three angles and at() throws beyond them, so a fourth place with a hero needs a
    // fourth angle here.
    figure->setAngle(kHeroAngles.at(place - 1));
    figure->setAction("idle_atk");
    figure->selfUpdate();
    const engine::Vec2 center = panel.flag(tag("flag_hero_")).center();
    const auto stage = Figures::stand(panel, figure, center + engine::Vec2{0, kHeroFall}, kHeroShadowScale);
    stage->setVisible(false);
    // The figure starts 50 above the flag and lands 20 below it, level with the drop of the tile,
    // which it leads by 0.05 seconds.
    stage->runAction(
        action::sequence({action::delay(delay - kHeroLead), action::show(),
                          action::moveTo(kEntrySeconds, {center.x, center.y - kEntryDrop}, Ease::OutBack)}));
}

}

// One cell is a label or a whole row of slots, over as many lines as it takes. onCellInit resets
// what an earlier use of the layout may have left.
class LIST_dungeon_result final : public ListOf<Element> {
public:
    LIST_dungeon_result(const engine::Rect& box, int lineNum) : ListOf(box, {.noEmptyText = true}), lineNum_(lineNum) {}

    /// Absent when the tap is beside all slots.
    Ref<DropSlot> slotAt(const Event& tap) const {
        for (const auto& part : tap.ui->attachment<Parts>()) {
            const auto slot = part->widgetOnFlag<DropSlot>("flag_slot");
            if (slot->component("bg")->getTouchOver(toScreen(tap.point))) return slot;
        }
        return {};
    }

private:
    using Parts = std::vector<Ref<UILayout>>;

    // This is the height of a line. Sold pieces need more, for their price; sideways all slots
    // keep kSlotPitch.
    static double pitchOf(const Element& row) { return row.type == LIST_TYPE::reward_sell ? kSoldPitch : kSlotPitch; }

    double heightOf(const Element& element) const {
        if (!element.type) return kLabelHeight;
        // With 6 columns, 8 pieces fill 2 lines: 2 * 90 + 10 = 190, or 250 when sold. The cast
        // matters, as whole division would give 1 line.
        return std::ceil(static_cast<double>(element.arr.size()) / lineNum_) * pitchOf(element) + 2 * kRowMargin;
    }

    engine::Size getCellSize(int row) override { return {rect.width, heightOf(getData(row))}; }

    std::string getCellName(int row) override {
        return getData(row).type ? "cell_dungeon_result" : "cell_dungeon_result_label";
    }

    void onCellInit(UILayout& ui, const Element& element, int index) override {
        // insert tells whether the index is new, so a cell that is scrolled back into view does
        // not fade in again.
        const bool isFirstTime = shown_.insert(index).second;
        ui.stopAllActions();
        ui.setCascadeOpacity(true);
        ui.setOpacity(255);
        if (!element.type) return showLabel(ui, element, isFirstTime);
        for (int k = 0; k < std::ssize(element.arr); ++k) {
            const auto part = makePart(element.arr[k], element.type == LIST_TYPE::reward_sell);
            const double top = heightOf(element) - kRowMargin - k / lineNum_ * pitchOf(element);
            part->setPosition(kRowMargin + k % lineNum_ * kSlotPitch, top - pitchOf(element));
            ui.addChild(part);
            ui.attachment<Parts>().push_back(part);
            // The power makes the gaps shrink along a long row: the first slot waits 0.08 seconds,
            // the tenth 0.53.
            if (isFirstTime) fadeInAfter(*part, std::pow(k + 1, 0.8) / 12);
        }
    }

    void onCellRemove(UILayout& ui, const Element&, int) override {
        // The attachment is emptied along with the cell, or slotAt would go on testing slots of an
        // element that has gone.
        for (const auto& part : std::exchange(ui.attachment<Parts>(), {})) part->removeFromParent();
    }

    void showLabel(UILayout& ui, const Element& element, bool isFirstTime) const {
        const double start =
            ui.createLabelOnFlag("flag_label", element.label, element.style)->rect().right() + kRuleGap;
        const double length = rect.width - kRowMargin - start;
        ui.show("line", length > 0 && !element.isNote);
        if (length > 0) ui.component("line")->setSize(length, {});
        ui.component("line")->setPos(start, {});
        if (isFirstTime) fadeInAfter(ui, 0);
    }

    static Ref<UILayout> makePart(const rewardInfo& entry, bool isSold) {
        const auto part = UIManager::getUI(isSold ? "com_dungeon_result_sell" : "com_dungeon_result");
        part->setCascadeOpacity(true);
        part->widgetOnFlag<DropSlot>("flag_slot", "slot_01")->setDrop(entry);
        if (!isSold) return part;
        const Row item = CsvParser::getCsvData("item", entry.baseId());
        part->createIconOnFlag("flag_coin_icon", IconManager::getItemIcon(item["sell_item"]),
                               {.fit = SCALE_TYPE::SMALL});
        part->createLabelOnFlag("flag_coin", item.integer64("sell_num") * entry.item().num);
        return part;
    }

    const int lineNum_;
    std::set<int> shown_;
};

void FRAME_dungeon_result::open(const proto::dungeonResult& rcvData, OPEN_TYPE openType) {
    // The defeat screen does not close itself on an exit, so it goes here.
    PopManager::closeAll();
    PopManager::open(make<FRAME_dungeon_result>(rcvData, openType), {.maskOpacity = kMaskOpacity});
}

FRAME_dungeon_result::FRAME_dungeon_result(proto::dungeonResult rcvData, OPEN_TYPE openType)
    : UI_base(openType == OPEN_TYPE::EXIT ? "frame_dungeon_result" : "frame_dungeon_result_version", BIG_TYPE::POP),
      rcvData_(std::move(rcvData)), openType_(openType) {}

void FRAME_dungeon_result::initUI() {
    noCloseByKey = true;
    coverScreen();
    const int columns = kColumns + widen();
    list_ = createListOnFlag<LIST_dungeon_result>("flag_list", columns);
    list_->addTap([this](const auto& tap) {
        const auto slot = list_->slotAt(tap);
        if (!slot) return;
        UIManager::callTapGroup("slot_click", slot);
        DropManager::popDetail(slot->entry());
    });
    button("bt_confirm", [this] { openType_ == OPEN_TYPE::EXIT ? InfoDungeon::onLeave() : closeSelf(); });
    if (openType_ == OPEN_TYPE::EXIT) showHeroes();
    reveal();
}

/// Returns the columns that a row has gained.
int FRAME_dungeon_result::widen() {
    // Only whole columns count: a width of 1200 spares 240, which is 2 columns and a growth of
    // 180. A screen narrower than the design gives a negative spare, clamped to 0.
    const double spare = std::max(getBigWidth(), engine::Director::viewSize().width) - kDesignWidth;
    const int extraColumns = std::clamp(static_cast<int>(spare / kSlotPitch), 0, kMostExtraColumns);
    const double growth = extraColumns * kSlotPitch;
    // After an exit the panel grows to the left alone and keeps its right edge; otherwise it grows
    // by half on both sides.
    const double shift = openType_ == OPEN_TYPE::EXIT ? growth : growth / 2;
    for (const char* tag : {"bg", "bg1"}) {
        const auto panel = component(tag);
        panel->setPos(panel->x - shift, {});
        panel->setSize(panel->width + growth, {});
    }
    flag("flag_list").x -= shift;
    flag("flag_list").width += growth;
    if (openType_ == OPEN_TYPE::EXIT) component("title")->setPos(component("title")->x - shift, {});
    if (const auto heroes = getFlagByTag("flag_hero")) heroes->x = (component("bg")->x - heroes->width) / 2;
    return extraColumns;
}

void FRAME_dungeon_result::reveal() {
    addEnterFrame("reveal", [this, waiting = sectionsOf(rcvData_), pause = 0]() mutable {
        // pause counts frames after a piece: a label holds the next one back for 5, a row of 4 for
        // 20, a row of 20 for 60 instead of 100.
        if (pause-- > 0) return;
        const Element next = waiting.front();
        waiting.pop_front();
        pause = next.type ? std::min<int>(kPauseFrames * next.arr.size(), kLongestPause) : kPauseFrames;
        list_->addItems({next});
        list_->scrollToMax(true);
        // Another frame would take the front of an empty queue, so the loop ends here.
        if (waiting.empty()) removeEnterFrame("reveal");
    });
}

void FRAME_dungeon_result::showHeroes() {
    std::vector<int> positions;
    double total = 0;
    for (int pos = 1; pos <= GameConfig::hero_team_num; ++pos) {
        positions.push_back(pos);
        total += rcvData_.hero_dmg[pos];
    }
    std::ranges::stable_sort(positions, std::greater(), [this](int pos) { return *rcvData_.hero_dmg[pos]; });
    const auto panel = createUIOnFlag("flag_hero", "frame_dungeon_result_hero");
    for (int place = 0; const int pos : positions) {
        // A run without damage shows 0 everywhere instead of dividing by zero. Each share is
        // rounded alone, so three equal heroes show 33 each and not 100 in sum.
        const int percent = total > 0 ? std::lround(rcvData_.hero_dmg[pos] / total * 100) : 0;
        showHero(*panel, ++place, InfoHero::getHeroByPos(pos), percent);
    }
}
