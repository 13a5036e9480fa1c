/*
 * Puts a scrolling list of a thousand numbered cells through flings, overshoot, selection and drag
 * and drop. One sampler list type serves twice in the same pop-up: as a vertical bag of five
 * columns and as a horizontal row of three slots. When a lifted item is let go, the bag's
 * pick-ended event passes its number and the point to the pop-up, which fills the slot there and
 * rebuilds both lists. The tests address cells by a path index that starts at 1, so until an item
 * is removed the cell's index equals the number it shows.
 */
#include "driver/screen_fixture.h"
#include "runtime/localization.h"
#include "ui/list_cell.h"
#include "ui/pop_manager.h"
#include "ui/text_area.h"
#include "ui/ui_base.h"
#include "ui/ui_manager.h"

#include <numeric>

using engine::Rect;
using engine::Vec2;

namespace {

constexpr int kItemCount = 1000;
constexpr double kCellSide = 88;
// Marks an empty slot. The bag's numbers start at 1, so no item can be mistaken for it.
constexpr int kNothing = 0;

class LIST_sampler final : public ListOf<int> {
public:
    LIST_sampler(const Rect& box, int columns, ListDirection direction)
        : ListOf(box, {.cell = "cell_list_sampler", .extent = kCellSide, .cols = columns, .direction = direction}) {}

private:
    void onCellInit(UILayout& ui, const int& number, int) override {
        ui.hide("selected");
        ui.createLabelOnFlag("flag_number", number == kNothing ? LabelText() : number);
        // Leaves before the picture is chosen: without the return, 0 % 7 would give an empty slot
        // icon_0, the picture of items 7, 14 and so on.
        if (number == kNothing) return ui.removeIconOnFlag("flag_icon");
        const auto picture = UIManager::getComponent("list_sampler_icons", fmt::format("icon_{}", number % 7))->texture;
        ui.createIconOnFlag("flag_icon", picture, {.fit = SCALE_TYPE::SMALL, .depth = 50});
    }
    void onCellSelected(UILayout& ui, const int&, bool selected, bool) override { ui.show("selected", selected); }
    // While the icon is lifted its number is hidden, and it comes back when the pick ends; the
    // flight home checks for that.
    void onCellPicked(UILayout& ui, const int&, bool picked) override { ui.show("flag_number", !picked); }
    // The icon alone follows the finger, while the rest of the cell stays in the list.
    Ref<Node> getPickNode(UILayout& ui) override { return ui.getComponentByTag("flag_icon"); }
};

/// A bag whose items can be dragged into three slots.
class Warehouse : public UI_base {
public:
    Warehouse() : UI_base("list_sampler", BIG_TYPE::POP) {}

    Ref<LIST_sampler> bag;
    Ref<LIST_sampler> slots;

private:
    void initUI() override {
        blockTouches("bg");
        closeButton();
        slots = createListOnFlag<LIST_sampler>("flag_targets", 1, List::DIRECTION_HORIZONTAL);
        slots->setItems({kNothing, kNothing, kNothing});

        bag = createListOnFlag<LIST_sampler>("flag_list", 5, List::DIRECTION_VERTICAL);
        bag->setTapGroup("list_click_mute");
        bag->useHolder();
        bag->setSelectEnabled(true);
        bag->setPickable(true, {.oneDirection = true});
        bag->listen(List::kPickEnded, [this](const auto& pick) { drop(pick.data, pick.point); });
        std::vector<int> numbers(kItemCount);
        // Numbers 1 to 1000 in order, which makes 200 rows of five.
        std::iota(numbers.begin(), numbers.end(), 1);
        bag->setItems(numbers);

        const auto story = createTextAreaOnFlag("flag_text");
        story->setUbbEnabled(true);
        story->setSpace(5, 5);
        for (const char* text :
             {"cn:把物品[color=238,199,111]拖到[/color]上方的格子里，出发前就能穿戴整齐。"
              "|en:[color=238,199,111]Drag[/color] an item into a slot above, and set out well equipped.",
              "cn:仓库里的东西不会在深渊中丢失。|en:What lies in the warehouse is never lost in the abyss."}) {
            story->addText(Localization::getTextByLang(text), {.color = Style::font3});
        }
    }

    void drop(int number, Vec2 point) {
        const auto target = slots->hitTestCell(point);
        // A miss ends here with both lists untouched, and the icon's flight home goes on. The
        // flight is stopped further down, once a slot has been hit and before the lists are
        // rebuilt.
        if (!target) return;
        bag->stopPickAnimation(true);
        // The number is written through the reference into the slot's own data; handing the same
        // items back then redraws the cells.
        slots->getData(target->index) = number;
        slots->setItems(slots->items());
        std::vector<int> rest = bag->items();
        // Erases by value, which takes out one item since the numbers differ. Those behind it move
        // up: after 9 is dropped, cell 9 shows 10.
        std::erase(rest, number);
        bag->setItems(rest, true);
    }
};

class ListJourney : public ScreenFixture {
protected:
    void open() {
        // A new pop-up at each call, so the second pass of a loop starts again with a full bag and
        // empty slots.
        warehouse = make<Warehouse>();
        PopManager::open(warehouse);
        settle();
        bag = warehouse->bag;
    }

    Vec2 placeOf(int index) const { return centerOf(find(fmt::format("list_sampler.flag_list[{}].bg", index))); }
    bool showsSelected(int index) const { return isShown(fmt::format("list_sampler.flag_list[{}].selected", index)); }

    Ref<Warehouse> warehouse;
    Ref<LIST_sampler> bag;
};

TEST_F(ListJourney, AThousandItemsFlingOvershootBounceAndSelect) {
    open();
    tap("list_sampler.flag_list[8].bg");
    EXPECT_TRUE(showsSelected(8));
    shot("widget_list_top");

    // Item 18 is in the fourth row, which leaves 220 px above it for an upward drag. Doing that in
    // 0.1 s is fast enough to become a fling.
    const Vec2 low = placeOf(18);
    drag(low, low + Vec2(0, 220), 0.1);
    // Read just after the finger lifts, so the 300 px asked for below are the fling's own travel
    // and not the drag's.
    const double released = *bag->scrollOffset;
    wait(0.3); // the picture is of the fling in flight
    EXPECT_EQ(find("list_sampler.holder")->getOpacity(), 255);
    shot("widget_list_fling");
    ASSERT_TRUE(waitUntil([&] { return !bag->isMoving(); }));
    EXPECT_GT(*bag->scrollOffset, released + 300);
    // Cells are kept by row and for the rows near the view alone: six at most out of 200.
    EXPECT_LE(bag->getCells().size(), 6);
    EXPECT_TRUE(waitUntil([&] { return find("list_sampler.holder")->getOpacity() == 0; }, 1)) << "the bar stays";

    // The third row held, and not the first, which the view's edge may cut. Its key times five
    // gives an item's number, such as 200 for key 40.
    const int inView = std::next(bag->getCells().begin(), 2)->first * 5;
    tap(placeOf(inView));
    EXPECT_EQ(bag->getSelectedItem(), inView);
    EXPECT_EQ(text(fmt::format("list_sampler.flag_list[{}].flag_number", inView)), std::to_string(inView));

    // A fling that meets the end runs a little beyond it.
    const double end = bag->getMinMax().max;
    // The fling above ran more than 300 px after its release, so one that starts 300 px before the
    // end is sure to meet it.
    bag->setContentOffset(end - 300);
    drag(low, low + Vec2(0, 220), 0.1);
    ASSERT_TRUE(waitUntil([&] { return bag->bouncValue > 0; }));
    const Vec2 overshot = placeOf(kItemCount);
    ASSERT_TRUE(waitUntil([&] { return !bag->isMoving(); }));
    EXPECT_TRUE(bag->isMax());
    const Vec2 last = placeOf(kItemCount);
    EXPECT_GT(overshot.y, last.y);
    EXPECT_LE(overshot.y, last.y + 11.4);

    // Pulled 100 further, it follows by a quarter and springs back.
    press(low);
    moveTo(low + Vec2(0, 120));
    // Measured from the last item's place at rest, which is why the list had to stop moving before
    // that place was read.
    EXPECT_NEAR(placeOf(kItemCount).y - last.y, 25.1, 0.1);
    shot("widget_list_overshoot");
    release();
    EXPECT_TRUE(waitUntil([&] { return placeOf(kItemCount) == last; }, 1)) << "it does not spring back";

    bag->scrollToMin();
    // Item 8 lost its mark when another was tapped. The list scrolls back first, so that the cell
    // asked about is there again.
    EXPECT_FALSE(showsSelected(8));
}

TEST_F(ListJourney, AnItemDropsOnItsTargetOrFliesHome) {
    setLanguage("en");
    // One width on either side of 960, below which the pop-up is drawn scaled.
    for (const int width : {1136, 853}) {
        SCOPED_TRACE(width);
        setViewSize(width, 640);
        open();
        const Vec2 home = placeOf(9);
        const Vec2 target = centerOf(find("list_sampler.flag_targets[2].bg"));
        // Held by reference, so that the node can still be asked about after it has moved to the
        // scene or left it.
        const auto icon = find("list_sampler.flag_list[9].flag_icon");
        const Vec2 iconHome = centerOf(icon);
        const double ownScale = icon->getScale();

        press(home);
        // Down and to the right, away from the slots, which stand above the bag: the release finds
        // no target.
        moveTo(home + Vec2(150, -120));
        // The icon moves by exactly the finger's travel; it does not jump to centre itself under
        // the finger.
        EXPECT_NEAR((centerOf(icon) - iconHome - Vec2(150, -120)).length(), 0, 0.01);
        // In the scene the icon is no longer under the scaled pop-up, so at 853 it has to carry
        // the pop-up's scale itself to keep its size.
        EXPECT_EQ(icon->getScale(), width < 960 ? warehouse->getScale() : ownScale);
        shot(fmt::format("widget_list_pick_{}", width));
        release();
        EXPECT_EQ(icon->getParent(), scene());
        EXPECT_TRUE(waitUntil([&] { return centerOf(icon) == iconHome; }, 1)) << "it does not fly home";
        EXPECT_EQ(centerOf(icon), iconHome);
        EXPECT_EQ(icon->getScale(), ownScale);
        EXPECT_TRUE(isShown("list_sampler.flag_list[9].flag_number"));
        EXPECT_EQ(bag->items().size(), kItemCount);

        drag(home, target);
        EXPECT_EQ(text("list_sampler.flag_targets[2].flag_number"), "9");
        EXPECT_EQ(text("list_sampler.flag_list[9].flag_number"), "10");
        EXPECT_FALSE(icon->isRunning());
        EXPECT_TRUE(showsNoChinese());
        shot(fmt::format("widget_list_dropped_{}", width));

        // A screen that closes under the finger takes the lifted icon with it.
        press(home);
        moveTo(target);
        // Looked up anew, because cell 9 has held item 10 since the drop.
        const auto lifted = find("list_sampler.flag_list[9].flag_icon");
        // Closed before the release: the finger then lifts with no list left to take the drop.
        warehouse->closeSelf();
        settle();
        release();
        EXPECT_FALSE(lifted->isRunning());
    }
}

}
