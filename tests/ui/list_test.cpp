/*
 * Drives lists, a text area, a scroller and a pager in a scene with touches, and checks which rows
 * hold cells, where they stand and what listeners hear. Lists::addList builds a Numbers list whose
 * items start at 101 and whose taps go into the fixture's taps, while the list's own calls gather
 * selection reports until takeCalls empties them. Screen y grows upwards, so at the start of a
 * list down the screen row 1 lies at y 200 to 300, row 2 at 100 to 200 and row 3 at 0 to 100,
 * which is why the tests touch 250, 150 and 50.
 */
#include "driver/screen_fixture.h"
#include "ui/list_cell.h"
#include "ui/scroll_page.h"
#include "ui/scroller.h"
#include "ui/text_area.h"
#include "ui/ui_manager.h"

#include <gmock/gmock.h>

#include <cmath>
#include <numeric>

using engine::Rect;
using engine::Vec2;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

constexpr const char* kCell = "cell_list_sampler";
constexpr auto kHorizontal = List::DIRECTION_HORIZONTAL;

/// Item n is the number 100 + n.
std::vector<int> numbers(int count) {
    std::vector<int> items(count);
    // Rows count from 1 but the vector from 0, so the fill starts at 101: numbers(3) is 101, 102,
    // 103 for rows 1, 2, 3.
    std::iota(items.begin(), items.end(), 101);
    return items;
}

// A list that checks its own cells: onCellInit stamps the item on the layout, and the later hooks
// compare that stamp with the item they are given. A cell reused for another item without a new
// onCellInit would fail there.
class Numbers : public ListOf<int> {
public:
    explicit Numbers(const Rect& box, const ListOptions& options = {.cell = kCell, .extent = 100})
        : ListOf(box, options) {}

    std::vector<int> rows() const {
        std::vector<int> result;
        for (const auto& [row, cell] : getCells()) result.push_back(row);
        return result;
    }
    // Empties the record as it reads it, so two reads in a row never show the same call twice.
    std::vector<std::string> takeCalls() { return std::exchange(calls, {}); }

    std::vector<std::string> calls;
    // No item made by numbers is 0, so by default each of them may be picked.
    int refused = 0;

private:
    void onCellInit(UILayout& ui, const int& item, int) override { ui.attachment<int>() = item; }
    void onCellSelected(UILayout& ui, const int& item, bool selected, bool isInit) override {
        EXPECT_EQ(ui.attachment<int>(), item);
        // A cell that is set up unselected reports nothing, or each new row would fill the record.
        // The other cases read "+101" for selected, "-101" for deselected and "+140 init" for a
        // cell set up while already selected.
        if (selected || !isInit)
            calls.push_back(fmt::format("{}{}{}", selected ? '+' : '-', item, isInit ? " init" : ""));
    }
    void onCellRemove(UILayout& ui, const int& item, int) override { EXPECT_EQ(ui.attachment<int>(), item); }
    bool checkPickable(UILayout&, const int& item, Vec2) override { return item != refused; }
};

class Lists : public ScreenFixture {
protected:
    /// 500 by 300 at the origin, with rows of 100.
    Ref<Numbers> addList(int count, ListOptions options = {}) {
        // These two overwrite whatever the caller passed, so a test names just the options it is
        // about and can count on rows of 100.
        options.cell = kCell;
        options.extent = 100;
        const auto list = scene()->add<Numbers>(Rect(0, 0, 500, 300), options);
        list->addTap([this](const auto& tap) { taps.push_back(tap.data); });
        list->setItems(numbers(count));
        return list;
    }

    std::vector<int> taps;
};

// Ten rows make 1000, and the spaces of 5 stretch the range to -5 at the start and 1000 + 5 - 300
// = 705 at the end. At 0 the window ends at 300, exactly where row 4 begins, and that touch is
// enough to give row 4 a cell.
TEST_F(Lists, OnlyRowsInTheWindowHaveCells) {
    const auto list = addList(10, {.topSpace = 5, .bottomSpace = 5});
    EXPECT_EQ(list->scrollOffset, -5);
    EXPECT_THAT(list->rows(), ElementsAre(1, 2, 3));
    list->setContentOffset(0);
    EXPECT_THAT(list->rows(), ElementsAre(1, 2, 3, 4));
    list->scrollToMax();
    EXPECT_EQ(list->scrollOffset, 705);
    EXPECT_THAT(list->rows(), ElementsAre(8, 9, 10));
    EXPECT_EQ(list->getCell(10)->getScreenBox(), Rect(0, 5, 500, 100));
    // A border belongs to the row after it, so 100 is row 2, but the far end at 1000 still belongs
    // to row 10. Outside the rows the answer is 0 before them and one past the last after them.
    for (const auto& [px, row] : {std::pair(-0.5, 0), {0, 1}, {100, 2}, {1000, 10}, {1000.5, 11}}) {
        EXPECT_EQ(list->getCellIndexByPx(px), row) << px;
    }

    // With true the list stays where it was as far as the new range allows: 705 is cut to 500 + 5
    // - 300 = 205.
    list->setItems(numbers(5), true);
    EXPECT_EQ(list->scrollOffset, 205);
    list->setItems(numbers(40));
    list->scrollToIndex(20);
    // The window ends 5 past the end of row 22, so row 20, from 1900 to 2000, stands at its top.
    // By contrast toIndex(7) goes to the exact start of row 7, at 600.
    EXPECT_EQ(list->scrollOffset, 2200 - 300 + 5);
    list->toIndex(7);
    EXPECT_EQ(list->scrollOffset, 600);
}

TEST_F(Lists, ScrollingToAnItemShowsItWhenOnlyARowOrTwoFitTheWindow) {
    // Rows of 250 in a window of 300: growing the row by half the shown rows plus two would show rows 5 and 6.
    for (const auto direction : {List::DIRECTION_VERTICAL, kHorizontal}) {
        SCOPED_TRACE(direction == kHorizontal ? "across" : "down");
        const Rect box = direction == kHorizontal ? Rect(0, 0, 300, 200) : Rect(0, 0, 500, 300);
        const auto list = scene()->add<Numbers>(box, ListOptions{.cell = kCell, .extent = 250, .direction = direction});
        list->setItems(numbers(8));
        // The order jumps forwards and back and takes in both ends, where the range stops a row
        // from being centred.
        for (const int item : {4, 2, 7, 8, 1}) {
            list->scrollToIndex(item);
            const Rect cell = list->getCell(item)->getScreenBox();
            EXPECT_TRUE(list->getScreenBox().contains(cell.center())) << item;
        }
        list->scrollToIndex(4);
        // Row 4 runs from 750 to 1000, so its centre is 875, and half the window is 150. The sign
        // is dropped because the offset of a horizontal list runs below zero.
        EXPECT_EQ(std::abs(list->scrollOffset.value_or(0)), 875 - 150);
        list->removeFromParent();
    }
}

// Nineteen items in twos make ten columns, 1000 wide in a window of 500, so the offset falls to
// -500 at the far end and the list begins at its maximum. The side spaces of 20 leave 260 of the
// height, 130 for each of the two places in a column.
TEST_F(Lists, AHorizontalListRunsRightAndStacksItsColumnsFromTheTop) {
    const auto list =
        addList(19, {.cols = 2, .direction = kHorizontal, .topSpace = 5, .leftSpace = 20, .rightSpace = 20});
    EXPECT_EQ(list->getMinMax().min, -500);
    EXPECT_TRUE(list->isMax());
    // Item 3 is the upper one of column 2: 5 + 100 across, and 300 - 20 - 130 = 150 for its lower
    // edge.
    EXPECT_EQ(list->getCellUI(3)->toScreen({}), Vec2(105, 150));
    // The first two points hit items 3 and 4; the third, at y 290, falls in the space of 20 above
    // the column and taps nothing.
    for (const Vec2 point : {Vec2(150, 200), {150, 100}, {150, 290}}) tap(point);
    list->scrollToMin();
    // At the far end column 10 covers x 400 to 500. Its upper place is item 19, and the lower one,
    // number 20, has no item, so it takes no tap and its layout stays hidden.
    for (const Vec2 point : {Vec2(450, 200), {450, 100}}) tap(point);
    EXPECT_THAT(taps, ElementsAre(103, 104, 119));
    EXPECT_FALSE(list->getCellUI(20)->isVisible());
}

TEST_F(Lists, RowsShortOfTheWindowStandInItsMiddleWhenTheListCentresThem) {
    struct Case {
        int count;
        double asked;  ///< the space asked for at each end
        double firstX; ///< where the first row stands on the screen, at the beginning
    };
    // 500 wide with rows of 100: two rows leave 300, five none; seven scroll and begin at the asked space.
    for (const auto& [count, asked, firstX] :
         {Case{2, 0, 150}, {1, 0, 200}, {2, 10, 150}, {5, 0, 0}, {4, 20, 50}, {7, 5, 5}}) {
        SCOPED_TRACE(fmt::format("{} rows, {} asked", count, asked));
        const auto list =
            addList(count, {.direction = kHorizontal, .topSpace = asked, .bottomSpace = asked, .centreShort = true});
        EXPECT_EQ(list->getCell(1)->getScreenBox().x, firstX);
        list->scrollToMin();
        // Rows and asked spaces count together. Four rows with 20 at each end need 440 of 500 and
        // are centred at (500 - 400) / 2 = 50, whereas seven with 5 need 710, so they scroll and
        // end at 495.
        const bool scrolls = count * 100 + 2 * asked > 500;
        EXPECT_EQ(list->getCell(count)->getScreenBox().right(), scrolls ? 500 - asked : firstX + count * 100)
            << "a short row does not scroll";
        list->removeFromParent();
    }

    const auto list = addList(2, {.direction = kHorizontal, .centreShort = true});
    // Two rows stand at 150 to 350, so 260 is in the second. The tap shows that touches follow the
    // centred place and not the one at the start.
    tap(Vec2(260, 150));
    list->setItems(numbers(3));
    EXPECT_EQ(list->getCell(1)->getScreenBox().x, 100) << "new items are centred again";
    // Four rows with 50 at both ends fill the 500 exactly, the last case that does not scroll.
    list->setSpace(50, 50);
    list->setItems(numbers(4));
    EXPECT_EQ(list->getCell(1)->getScreenBox().x, 50);
    EXPECT_THAT(taps, ElementsAre(102));
    EXPECT_EQ(addList(2, {.direction = kHorizontal})->getCell(1)->getScreenBox().x, 0) << "others begin at the start";
    EXPECT_EQ(addList(1, {.centreShort = true})->getCell(1)->getScreenBox().y, 100) << "a list down the screen, too";
}

TEST_F(Lists, RowsComeAndGoAtBothEnds) {
    const auto list = addList(2);
    list->addItems({7, 8, 9});
    list->removeFirst();
    list->removeLast();
    // From 101, 102, 7, 8, 9 the first and the last have gone.
    EXPECT_THAT(list->items(), ElementsAre(102, 7, 8));
    EXPECT_EQ(list->totalHeight(), 300);
    tap(Vec2(10, 150));

    list->removeAll();
    list->addItems({5});
    // After removeAll, items() still holds 102, 7 and 8 before the new 5, yet the row of 5 stands
    // at the top of the window, where the tap at 250 finds it.
    EXPECT_THAT(list->items(), ElementsAre(102, 7, 8, 5));
    tap(Vec2(10, 250));
    EXPECT_THAT(taps, ElementsAre(7, 5));
}

TEST_F(Lists, CellsOfOneShapeAreSharedUntilThePoolIsCleared) {
    const auto first = addList(1);
    const auto cell = first->getCell(1);
    // Emptying the list gives its cell back to the pool. The list of two columns needs a cell of
    // another shape and must not get this one; the next plain list must.
    first->setItems({});
    EXPECT_NE(addList(1, {.cols = 2})->getCell(1), cell);
    const auto second = addList(1);
    EXPECT_EQ(second->getCell(1), cell);
    // The cell has to be back in the pool before the clearing, which cleans up what the pool
    // holds.
    second->setItems({});
    List::clearCellPool();
    EXPECT_TRUE(cell->isCleanedUp());
    EXPECT_NE(addList(1)->getCell(1), cell);
}

TEST_F(Lists, AnAnimatedScrollReportsItsTargetAndFillsTheRowsOnItsWay) {
    const auto list = addList(100, {.isBounc = false});
    std::set<double> positions;
    list->on(List::kScroll, [&](double position) { positions.insert(position); });
    // The target lies far past the end and is cut to 100 * 100 - 300 = 9700. The listener must
    // hear that one value and no position on the way; the set folds repeated reports into one.
    list->setContentOffset(20'000, true);
    frames(5);
    // Five frames in, the rows shown must be somewhere on the way, neither the first nor the last.
    EXPECT_THAT(list->rows().front(), testing::AllOf(testing::Gt(10), testing::Lt(90)));
    wait(0.2);
    EXPECT_THAT(list->rows(), ElementsAre(98, 99, 100));
    EXPECT_THAT(positions, ElementsAre(9700));
}

TEST_F(Lists, ATouchIsATapUpToTheThresholdAndThenFollowsWithoutAJump) {
    const auto list = addList(100);
    std::vector<double> bounces;
    list->on(List::kBouncRelease, [&](double value) { bounces.push_back(value); });
    const auto slowDrag = [&](double distance) {
        press({50, 150});
        moveTo({50, 150 + distance});
        // The finger rests before it lifts, so the result is the drag alone and not a fling. The
        // wait after the release lets a pulled list return before its offset is read.
        wait(1);
        release();
        wait(0.3);
        return *list->scrollOffset;
    };
    // The threshold is 20 and is taken off the movement: 19 is still a tap on row 2, 20 is neither
    // a tap nor a movement, and 50 scrolls by 30. Pulling 120 the wrong way at the start goes 100
    // past it, reported as -100, and springs back to 0.
    EXPECT_EQ(slowDrag(19), 0);
    EXPECT_EQ(slowDrag(-120), 0);
    EXPECT_EQ(slowDrag(20), 0);
    EXPECT_EQ(slowDrag(50), 30);
    EXPECT_THAT(taps, ElementsAre(102));
    EXPECT_THAT(bounces, ElementsAre(-100));

    UIManager::setLocked(true);
    EXPECT_EQ(slowDrag(50), 30);
}

TEST_F(Lists, SingleSelectionIsKeptByNumber) {
    const auto list = addList(50);
    list->setSelectEnabled(true, true);
    list->setSelectableCheck([](int item) { return item != 103; });
    // Selections are stored as the negated row number and taps as the item, so one vector shows
    // their order: -1, 101 means that row 1 was selected before its tap was reported. A
    // deselection carries index 0.
    list->on(List::kSelect, [&](const ListEvent& event) { taps.push_back(-event.index); });
    // Row 3 is refused by the check, so its tap changes no selection but is still reported. The
    // second tap on row 2 deselects it.
    for (const int y : {250, 150, 50, 150, 250}) tap(Vec2(10, y));
    EXPECT_THAT(list->takeCalls(), ElementsAre("+101", "-101", "+102", "-102", "+101"));
    EXPECT_THAT(taps, ElementsAre(-1, 101, -2, 102, 103, 0, 102, -1, 101));

    list->setSelectedIndex(40);
    list->toIndex(40);
    EXPECT_THAT(list->takeCalls(), ElementsAre("-101", "+140 init", "+140 init"));
    // The selection is the number 40, not an item. With 39 items it points at nothing, and with 40
    // again it names whatever stands there, here a 7.
    list->setItems(numbers(39));
    EXPECT_EQ(list->getSelectedItem(), std::nullopt);
    list->setItems(std::vector(40, 7));
    EXPECT_EQ(list->getSelectedItem(), 7);
}

TEST_F(Lists, MultiSelectionToggles) {
    const auto list = addList(50, {.cols = 5});
    list->setMultiSelectEnabled(true);
    // Number 2 comes twice and so is switched on and off again. Number 45 is selected without a
    // report, as its row has no cell.
    list->setSelectedMulti({2, 45, 2});
    // The tap is in row 3, column 3, which is item 2 * 5 + 3 = 13.
    tap(Vec2(250, 50));
    EXPECT_THAT(list->getSelectedMulti(), ElementsAre(13, 45));
    list->setUnselectedMulti();
    EXPECT_THAT(list->takeCalls(), ElementsAre("+102", "-102", "+113", "-113"));

    // With the second argument true the same tap leaves the selection empty.
    list->setMultiSelectEnabled(true, true);
    tap(Vec2(250, 50));
    EXPECT_THAT(list->getSelectedMulti(), IsEmpty());
}

TEST_F(Lists, OnlyASidewaysMoveOnAnAllowedRowPicks) {
    const auto list = addList(10);
    list->refused = 102;
    list->setPickable(true, {.maxIndex = 2, .oneDirection = true});
    list->addPick([&](const auto& pick) { list->calls.push_back(fmt::format("{} {}", pick.data, int(pick.state))); });
    const auto nudge = [&](double y, Vec2 offset) {
        press({50, y});
        moveTo(Vec2(50, y) + offset);
        release();
        wait(1);
        // An upward nudge may have scrolled the list, and the next one counts on the rows being
        // back in place.
        list->scrollToMin();
        return list->takeCalls();
    };
    // Row 1 moved sideways runs through the three states. The rest pick nothing: the upright move
    // scrolls, row 2 is the refused item and row 3 is past maxIndex. Since 25 is over the tap
    // threshold, none of them counts as a tap.
    EXPECT_THAT(nudge(250, {25, 0}), ElementsAre("101 0", "101 1", "101 2"));
    EXPECT_THAT(nudge(250, {0, 25}), IsEmpty());
    EXPECT_THAT(nudge(150, {25, 0}), IsEmpty());
    EXPECT_THAT(nudge(50, {25, 0}), IsEmpty());
    EXPECT_THAT(taps, IsEmpty());
}

// Two rows take 200 of 300, so an upright move has nothing to scroll and picks even with
// oneDirection set.
TEST_F(Lists, AnyMovePicksFromAListWithNothingToScroll) {
    const auto list = addList(2);
    list->setPickable(true, {.oneDirection = true});
    list->addPick([&](const auto& pick) { list->calls.push_back(fmt::format("{} {}", pick.data, int(pick.state))); });
    // Straight down and steeply down-left, a few pixels at a time as a finger moves.
    for (const Vec2 way : {Vec2(0, -3), Vec2(-1, 3)}) {
        press({50, 250});
        for (int step = 1; step <= 12; ++step) moveTo(Vec2(50, 250) + way * step);
        release();
        wait(1);
        const std::vector<std::string> calls = list->takeCalls();
        // Stops the test here, since front and back of an empty vector are undefined.
        ASSERT_FALSE(calls.empty()) << way.x << "," << way.y << " picked nothing";
        EXPECT_EQ(calls.front(), "101 0") << way.x << "," << way.y;
        EXPECT_EQ(calls.back(), "101 2") << way.x << "," << way.y;
    }
    EXPECT_EQ(list->scrollOffset, list->getMinMax().min);
}

TEST_F(Lists, APickThatALockCutsShortGoesHomeAtTheNextTouch) {
    const auto list = addList(10, {.cols = 2});
    list->setTapGroup("list_click_mute");
    list->setPickable(true);
    const auto ui = list->getCellUI(2);
    const Rect home = ui->getScreenBox();
    press(home.center());
    moveTo({600, 400});
    // The lock falls between the move and the release, so the pick never sees its end and the cell
    // is left away from its place. The tap at (10, 10) is far from cell 2, which shows that a
    // touch elsewhere brings it home.
    UIManager::setLocked(true);
    release();
    UIManager::setLocked(false);
    tap(Vec2(10, 10));
    EXPECT_EQ(ui->getScreenBox(), home);
}

TEST_F(Lists, AListenerMayRefillOrRemoveTheList) {
    const auto list = addList(10);
    list->setSelectEnabled(true);
    // Selection is reported before the tap, so the items are gone by the time the tap listeners
    // run, and they must still be given 102. The last one then removes the list in the middle of
    // its own touch.
    list->on(List::kSelect, [&] { list->setItems({}); });
    list->addTap([&] { list->removeFromParent(); });
    tap(Vec2(10, 150));
    EXPECT_THAT(taps, ElementsAre(102));
}

TEST_F(Lists, TheEmptyTextAndTheThumbStandOnTheParent) {
    const auto parent = scene()->add<UILayout>("list_sampler");
    parent->flag("flag_list").height = 300;
    const auto list = parent->createListOnFlag<Numbers>("flag_list");
    const auto thumb = parent->component("holder");
    list->setSpace(5, 5);
    list->useHolder();
    list->setItems({});
    EXPECT_TRUE(showsText("当前没有内容"));
    EXPECT_FALSE(thumb->isVisible());

    list->setItems(numbers(10));
    EXPECT_FALSE(showsText("当前没有内容"));
    // The thumb takes the window's share of the content with its spaces: 300 * 300 / 1010 is 89.
    // It keeps 5 from the top at the beginning and 5 from the bottom at the end.
    EXPECT_EQ(thumb->height, 89);
    EXPECT_EQ(thumb->y - list->rect.y, 300 - 89 - 5);
    list->scrollToIndex(10);
    EXPECT_EQ(thumb->y - list->rect.y, 5);
}

TEST_F(Lists, TextAreaRowsAreAsTallAsTheirText) {
    const std::string paragraph = "The torches gutter, and something stirs in the dark below the third stair.";
    for (const bool rich : {false, true}) {
        SCOPED_TRACE(rich);
        const auto addArea = [&](double width, const std::string& text) {
            const auto area = scene()->add<TextArea>(Rect(0, 0, width, 300), LabelStyle{.size = 20});
            area->setUbbEnabled(rich);
            area->setText(text);
            return area;
        };
        // The height of one line is measured and not assumed, for plain and rich text alike; the 1
        // taken off below allows for rounding.
        const double line = addArea(400, "One")->totalHeight();
        EXPECT_GE(addArea(400, paragraph)->totalHeight(), 2 * line - 1);
        EXPECT_GE(addArea(200, paragraph)->totalHeight(), 4 * line - 1);
        EXPECT_LE(addArea(200, "")->totalHeight(), line);

        const auto log = addArea(400, paragraph);
        for (const auto& label : log->getCellUI(1)->getLabelsOnFlag("flag_text")) {
            EXPECT_TRUE(log->getCell(1)->getScreenBox().contains(label->getScreenBox().center()));
        }
        // Of three texts the oldest, the paragraph, is dropped, so "Two" moves up to row 1.
        log->setMax(2);
        log->addText("Two");
        log->addText("Three");
        EXPECT_EQ(log->totalHeight(), 2 * line);
        EXPECT_EQ(log->getData(1).text, "Two");
    }
}

TEST_F(Lists, AScrollerReplacesItsContent) {
    const auto scroller = scene()->add<Scroller>(Rect(0, 0, 200, 200));
    const auto first = make<engine::Node>();
    const auto second = make<engine::Node>();
    scroller->setContent(first, {200, 500});
    scroller->setContent(second, {200, 600});
    // The drag is longer than the range of 600 - 200 = 400, so it ends at the bottom of the second
    // content, with its origin at 0. A range kept from the first, 300, would leave the origin at
    // -100.
    drag(Vec2(50, 20), Vec2(50, 630));
    EXPECT_FALSE(first->isRunning());
    EXPECT_EQ(second->toScreen({}), Vec2(0, 0));
}

TEST_F(Lists, APagerFlipsOnASidewaysDragAndLeavesTheRestToItsList) {
    const auto pager = scene()->add<ScrollPage>(Rect(0, 0, 960, 640), "list_sampler", 3, 960);
    const auto list = pager->addList<Numbers>(1, "flag_list");
    list->setItems(numbers(20));
    list->addTap([&](const auto& tap) { taps.push_back(tap.data); });
    pager->addEventListener(ScrollPage::kSetPage.name.text(), [&] { taps.push_back(pager->getPage()); });
    pager->addEventListener(ScrollPage::kTap.name.text(), [&] { taps.push_back(0); });
    const Vec2 start = centerOf(list->getCell(2));
    const auto slowDrag = [&](Vec2 offset) {
        drag(start, start + offset, 2);
        wait(1);
    };

    tap(start);
    // A drag of 300 falls back to page 1 without a page report, while 330 further down flips. The
    // slanted drag goes to the list, which scrolls by 100 less the threshold of 20.
    slowDrag({-300, 0});
    EXPECT_EQ(pager->frame->getPosition().x, 0);
    slowDrag({100, 100});
    EXPECT_EQ(list->scrollOffset, 80);
    slowDrag({-330, 0});
    EXPECT_EQ(pager->frame->getPosition().x, -960);
    // The same point now lies on page 2, which has no list, so the pager itself reports the tap,
    // noted as 0.
    tap(start);
    EXPECT_THAT(taps, ElementsAre(102, 2, 0));
}

}
