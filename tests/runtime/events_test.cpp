/*
 * Checks typed events, handlers tied to a view, data changes held back by a lock, and tags filled
 * in from sheets. Most handlers append marks to one string, so a single comparison shows which of
 * them ran, in what order and how often.
 */
#include "driver/runtime_fixture.h"
#include "runtime/manager_info.h"
#include "runtime/notify.h"

using namespace ManagerInfo;

namespace {

constexpr EventName kPing{"ping"};
constexpr DataTopic kHeroes{"hero"};
constexpr DataTopic kPets{"pet"};

class RuntimeEvents : public RuntimeFixture {
protected:
    Callback<void()> note(const std::string& mark) {
        return [this, mark] { heard += mark; };
    }

    std::string heard;
};

}

TEST_F(RuntimeEvents, PayloadsAreTyped) {
    constexpr Signal<int> kMana{"mana"};
    notify::registerHandler(kMana, [&](int mana) { heard += std::to_string(mana); });
    notify::dispatch(kMana, 7);
    // Raised without a payload, the event still reaches the typed handler, which receives 0.
    notify::dispatch(EventName("mana")); // as a script raises it
    EXPECT_EQ(heard, "70");
    EXPECT_THROW(notify::dispatch(Signal<std::string>{"mana"}, "seven"), Error);
}

TEST_F(RuntimeEvents, WhatIsTiedToAViewGoesWithIt) {
    const auto view = scene()->add<engine::Node>();
    onDataChange(view.get(), {kHeroes, kPets}, note("v"));
    notify::unregister(kPing, notify::safeRegister(view.get(), kPing, note("old")));
    notify::registerHandler(kPing, note("p")); // takes the freed slot, which the view must now leave alone
    const Callback<void()> once = notify::safeFunc(view.get(), note("1"));
    const Callback<void()> late = notify::safeFunc(view.get(), note("late"));
    // This node is not kept beyond the statement, so its handler has no view left to live with.
    notify::safeRegister(make<engine::Node>().get(), kPing, note("never shown"));

    dataChange(kPets);
    once();
    // The second call does nothing, because a wrapped function runs once at most.
    once();
    view->removeFromParent();
    dataChange(kHeroes);
    late();
    notify::dispatch(kPing);
    EXPECT_EQ(heard, "v1p");
}

TEST_F(RuntimeEvents, HeldChangesComeOnceAndASecondLockLosesNone) {
    onDataChange(nullptr, kHeroes, [&](const DataChange& change) { heard += "(" + change.ids.at(0) + ")"; });
    onDataChange(nullptr, kHeroes, 5, note("5"));
    onDataChange(nullptr, kHeroes, 6, note("6"));
    dataChange(kHeroes, std::vector{5, 6});
    EXPECT_EQ(std::exchange(heard, ""), "56(5)");

    lockDataChange();
    recordChange(kHeroes, 6);
    lockDataChange();
    dataChange(kHeroes, std::vector{5, 6});
    EXPECT_EQ(heard, "");
    unlockDataChange();
    unlockDataChange();
    // Id 6 was recorded twice but is heard once, and it leads the merged batch because it was
    // recorded first.
    EXPECT_EQ(std::exchange(heard, ""), "6(6)5");

    lockDataChange();
    recordChange(kHeroes, 5);
    ManagerInfo::clear();
    // What was recorded before the clear is not delivered by the unlock.
    unlockDataChange();
    EXPECT_EQ(heard, "");
}

TEST_F(RuntimeEvents, StoryTagsReadTheSheets) {
    provideSheet("item", "id,name,price\n100100,Gold,3");
    provideSheet("word", "id,name,desc\n1,no,100100");
    // The nested tag resolves first, to 100100, which then names the item. A tag with no matching
    // row comes out as its own text without the braces.
    EXPECT_EQ(parse("{item:100100} {item:100100.price} {item:{word:1}} {item:9} {odd}"), "Gold 3 Gold item:9 odd");
    EXPECT_EQ(parseTag("item:100100", true), "[color=238,199,111]Gold[/color]");
}
