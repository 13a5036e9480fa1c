/*
 * Counts what the game holds at a moment, and walks the party once from the camp into the first
 * layer and home again, so that a test can set the counts from before and after against each
 * other. A trip goes out by the abyss map and back by the portal, closes whatever the return has
 * brought up and forgets the recorded requests last.
 */
#include "driver/soak_fixture.h"

#include "engine/node.h"
#include "engine/scheduler.h"
#include "runtime/global.h"
#include "runtime/looper.h"
#include "runtime/notify.h"
#include "ui/pop_manager.h"

#include <malloc.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TORCHWAY_COUNTS_SANITIZER_HEAP
#include <sanitizer/allocator_interface.h>
#endif
#endif

namespace {

/// The sanitizers keep a heap of their own.
double heapInUse() {
#ifdef TORCHWAY_COUNTS_SANITIZER_HEAP
    return static_cast<double>(__sanitizer_get_current_allocated_bytes());
#else
    // The bytes in blocks that are handed out; what has been freed but stays with the allocator
    // does not count as growth.
    return static_cast<double>(mallinfo2().uordblks);
#endif
}

}

Census Census::now() {
    return {.nodes = engine::Node::liveCount(),
            .handlers = notify::handlerCount(),
            .loops = Looper::core().loopCount(),
            .timers = engine::Scheduler::count(),
            .heapBytes = heapInUse()};
}

std::ostream& operator<<(std::ostream& out, const Census& census) {
    // Decimal megabytes: 2,500,000 bytes print as 2.50 MB.
    return out << fmt::format("{} nodes, {} handlers, {} loops, {} timers, a heap of {:.2f} MB", census.nodes,
                              census.handlers, census.loops, census.timers, census.heapBytes / 1e6);
}

void SoakFixture::SetUp() {
    RunFixture::SetUp();
    global.ignore = true;
}

void SoakFixture::trip() {
    openAbyssMap();
    tap("frame_abyss.flag_list[1].bg");
    settle();
    awaitMap([&] { tap("frame_abyss_prepare.bt_enter"); });
    wait(2);
    tap(isShown("frame_dungeon.exitUI.bt_exit_tp") ? "frame_dungeon.exitUI.bt_exit_tp"
                                                   : "frame_dungeon.exitUI.bt_exit");
    settle();
    // Once the portal stones are spent, the way home costs the loot.
    if (isShown("frame_dungeon_exit_tp.bt_exit")) {
        tap("frame_dungeon_exit_tp.bt_exit");
    } else {
        tap("frame_dungeon_exit_moon.bt_exit");
        // The notice has to be on top before its button is tapped, and a way home that costs
        // nothing here is a failure.
        if (!waitUntil([&] { return topPopUp() == "pop_notice"; })) fail("no question before a lossy way home");
        settle();
        tap("pop_notice.confirm_pb_1");
    }
    if (!waitUntil([&] { return topPopUp() == "frame_dungeon_result"; })) fail("no result after the portal");
    settle();
    awaitMap([&] { tap("frame_dungeon_result.bt_confirm"); });
    // One Back for each pop-up, with time to close before the next count. The loop ends only at
    // zero, so whatever a return brings must close on Back.
    while (PopManager::count() > 0) {
        pressKey(engine::Key::Back);
        settle();
    }
    wait(2);
    // What the test has heard is no part of the game's heap.
    forgetRequests();
}
