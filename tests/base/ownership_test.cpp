/*
 * Pins down the rules of the base types that own or hold things: references, weak links,
 * callbacks, optional fields and the error hook. The cases centre on what is absent, dropped or
 * repeated, where a mistake would otherwise show up far from its cause.
 */
#include "base/callback.h"
#include "base/error.h"
#include "base/field.h"
#include "base/ref.h"

#include <gmock/gmock.h>

#include <chrono>

using testing::HasSubstr;
using testing::ThrowsMessage;

namespace {

struct Lamp : Object {
    // The link to itself is weak, since a strong one would keep the object alive for good.
    void setUp() override { self = weakOf(this); }
    Weak<Lamp> self;
};

struct Torch : Lamp {};

TEST(Ref, UsingAnAbsentOneThrowsAndNamesTheType) {
    const Ref<Lamp> absent;
    EXPECT_THAT([&] { (void)absent->self; }, ThrowsMessage<Error>(HasSubstr("Lamp")));
}

TEST(Ref, MakeSetsUpAnObjectThatAWeakLinkDoesNotKeep) {
    Ref<Lamp> lamp = make<Torch>();
    const Weak<Lamp> link = lamp->self;
    EXPECT_EQ(link.lock(), lamp);
    // The cast goes by the object's real type: a Torch held as a Lamp converts, a plain Lamp gives
    // an absent reference.
    EXPECT_TRUE(lamp.as<Torch>());
    EXPECT_FALSE(make<Lamp>().as<Torch>());

    // Drops the only strong reference, after which the link is empty and using it throws.
    lamp.reset();
    EXPECT_FALSE(link);
    EXPECT_THROW((void)link->self, Error);
}

TEST(Callback, AnAbsentOneIsSafeToCallAndStaysAbsentWhenConverted) {
    // Calling an absent callback returns the result type's default, here 0.
    EXPECT_EQ(Callback<int(int)>()(1), 0);
    // Conversion must not wrap the absent one in a new callback that then looks present.
    EXPECT_FALSE(Callback<void(int)>(Callback<void()>()));
    EXPECT_FALSE(Callback<void()>(std::function<void()>()));
}

TEST(Callback, MayDropItselfWhileRunningAndIgnoreItsArguments) {
    std::string seen;
    Callback<void(int)> callback;
    // The callback drops itself and then still reads its capture, so the call has to keep the
    // function alive until it returns. A hundred characters are too long for the string's inner
    // buffer and lie on the heap.
    callback = [&, captured = std::string(100, 'x')] {
        callback = nullptr;
        seen = captured;
    };
    callback(7);
    EXPECT_EQ(seen.size(), 100u);
}

TEST(Field, AbsentIsNotZero) {
    Field<std::int64_t> count;
    EXPECT_EQ(count, 0);
    EXPECT_FALSE(count.has());
    EXPECT_EQ(count.valueOr(5), 5);

    // Assigning 0 makes the field present, so `valueOr(5)` now gives 0.
    count = 0;
    EXPECT_TRUE(count.has());
    EXPECT_EQ(count.valueOr(5), 0);
    count += 2;
    EXPECT_EQ(fmt::format("{:02}", count), "02");

    const Field<std::string> name = "Ada";
    EXPECT_TRUE(name == "Ada" && name == std::string("Ada") && name != Field<std::string>());

    Field<std::vector<std::int64_t>> list;
    EXPECT_THROW(list.at(0), Error);
    // `edit` creates the absent list, which is then present and empty.
    list.edit();
    EXPECT_TRUE(list.has() && list.empty());
}

// Kept out of line so that it has a stack frame whose name the traceback can show.
[[gnu::noinline]] void stumble() {
    fail("stone {}", 3);
}

TEST(Error, ProtectHandsTheErrorAndItsTracebackToTheHook) {
    std::string report;
    setErrorHook([&](const std::exception& error) { report = error.what() + tracebackOf(error); });
    EXPECT_FALSE(protect(stumble));
    EXPECT_THAT(report, testing::AllOf(HasSubstr("stone 3"), HasSubstr("stumble")));
}

TEST(Error, AnErrorThatRepeatsInEachFrameIsReportedQuickly) {
    std::vector<std::string> reports;
    setErrorHook([&](const std::exception& error) { reports.push_back(tracebackOf(error)); });
    std::chrono::steady_clock::time_point start;
    for (int frame = 0; frame < 100; ++frame) {
        protect(stumble);
        if (frame == 0) start = std::chrono::steady_clock::now(); // the first one reads the debug information
    }
    // Covers the 99 repeats after the first, about ten milliseconds for each; the checks below
    // make sure that the quick reports are as complete as the first.
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 1);
    EXPECT_THAT(reports.back(), HasSubstr("stumble"));
    EXPECT_EQ(reports.front(), reports.back());
}

}
