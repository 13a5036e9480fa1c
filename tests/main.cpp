#include "app/my_app.h"
#include "devtools/console/console.h"
#include "engine/desktop_host.h"
#include "engine/scheduler.h"
#include "engine/text/whole_words.h"
#include "model/dungeon/dungeon_lifecycle.h"
#include "model/dungeon/dungeon_state.h"
#include "model/hero/info_hero.h"
#include "model/item/info_item.h"
#include "model/quick_slots/info_quick_slots.h"
#include "model/story/lines_manager.h"
#include "model/task/info_task_quest.h"
#include "model/user/info_user.h"
#include "model/vars/info_vars.h"
#include "net/connection.h"
#include "net/protocol.h"
#include "rules/rantile.h"
#include "runtime/config.h"
#include "runtime/csv_parser.h"
#include "runtime/global.h"
#include "runtime/lag_record.h"
#include "runtime/localization.h"
#include "runtime/notify.h"
#include "runtime/refresh_manager.h"
#include "runtime/resources.h"
#include "runtime/ta_helper.h"
#include "runtime/time.h"
#include "ui/ui_manager.h"
#include "view/dungeon/dungeon_scene.h"
#include "view/gwar/frame_gwar.h"
#include "view/hud/entry_jobs.h"
#include "view/login/frame_login.h"
#include "world/battle/war_machine.h"

#include <gmock/gmock.h>

#include <cstdio>
#include <cstdlib>

// The checked build runs under the sanitizers; the release build runs the shakes' long pass without them.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TORCHWAY_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define TORCHWAY_SANITIZED 1
#endif

#ifdef TORCHWAY_SANITIZED
#include <sanitizer/lsan_interface.h>

extern "C" const char* __asan_default_options() {
    return "handle_abort=1:malloc_context_size=12:quarantine_size_mb=64:detect_stack_use_after_return=0";
}

extern "C" const char* __ubsan_default_options() {
    return "print_stacktrace=1";
}

extern "C" const char* __lsan_default_options() {
    return "print_suppressions=0:max_leaks=4";
}

/// Mesa keeps some of what it allocates until the process ends.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:_dri.so\nleak:libEGL\nleak:libLLVM\nleak:libglapi\nleak:<unknown module>\n";
}
#endif

namespace {

/// Each test plays one run of the client. Several may share a process (a filter, a shuffle), so what a run leaves in
/// the process ends with it: what its last scene holds, as leaving that scene forgets it, and which scenes it entered
/// (a change it left half done would skip the next run's curtain); the dungeon and map it was in, the floors built for
/// it (kept by a clock that starts again with each run: one built afresh takes draws that the next run would miss),
/// what outlasts a run and where its party stood in the camp, the day of its camp's daily report, whether its title
/// screen asked for the notice and the speed of its guild battles, how many battles were left before a hero spoke after
/// one (a draw the next run would miss); the login itself, the player's record and variables (among them the language
/// that the player chose), the heroes, items, tasks and quick slots that it gave, which tests without one read; who of
/// the camp's people spoke lately (a silence skips a draw, and the next run's people would walk elsewhere); the
/// connection and what it holds, and the schemas read from the run's pack; the handlers registered for the run's whole
/// length (its start calls' and the test's own); the sheets and schedules read from its own files, and how sheets are
/// read; the files that an update put in the pack's place; the configuration, the languages and the words that wrapping
/// keeps whole, the screen's notch that a test gave the layouts, the state that the layers share the requests' lag and
/// the server's clock; whether the developer's console was revealed, its mark and its log; the analytics' models, which
/// a test may have lent from its frame; the timers that a test without a director set; and the host's operations,
/// platform and records, which a test may have replaced.
class EndOfRun : public testing::EmptyTestEventListener {
    void OnTestEnd(const testing::TestInfo& /*test*/) override {
        MyApp::clearScene();
        MyApp::forgetScenes();
        InfoDungeon::forget();
        DungeonState::init();
        DungeonScene::enterType = DungeonScene::ENTER_TYPE::NEW;
        DungeonScene::currentMap.clear();
        DungeonScene::enterInfo = {};
        DungeonScene::onlineData = {};
        DungeonScene::forgetCampPlace();
        Rantile::clear();
        InfoUser::forget();
        InfoVars::forget();
        InfoHero::forget();
        InfoItem::forget();
        InfoTaskQuest::forget();
        InfoQuickSlots::forget();
        EntryJobs::forget();
        LinesManager::forget();
        Console::forget();
        FRAME_login::forgetNotice();
        FRAME_gwar::testSpeedup = false;
        WarMachine::forgetLines();
        Connection::reset();
        net::forgetProtocol();
        notify::unregisterAll();
        CsvParser::clearCache();
        CsvParser::noCompress = false;
        Resources::reset();
        resetConfig();
        Localization::reset();
        engine::WholeWords::setSource({});
        UIManager::forgetLiuhai();
        global = {};
        LagRecord::reset();
        Time::forgetServerTime();
        RefreshManager::forgetSchedules();
        TaHelper::reset();
        engine::Scheduler::cancelAll();
        engine::desktop_host::reset();
    }
};

}

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("LP_NUM_THREADS", "2", 0); // the tests run side by side already
    testing::InitGoogleMock(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new EndOfRun); // owned by the listener list
    const int status = RUN_ALL_TESTS();

    // Modules keep their state until the process ends, and their destructors would run in no useful order.
    std::fflush(nullptr);
#ifdef TORCHWAY_SANITIZED
    if (status == 0) __lsan_do_leak_check();
#endif
    std::_Exit(status);
}
