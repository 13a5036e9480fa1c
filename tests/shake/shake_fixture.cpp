#include "shake/shake_fixture.h"

#include "app/my_app.h"
#include "engine/director.h"
#include "model/online/online_camp.h"
#include "model/user/login_flow.h"
#include "runtime/csv_parser.h"
#include "runtime/ports/screens.h"
#include "runtime/random.h"
#include "runtime/string_util.h"
#include "runtime/time.h"
#include "shake/shake.h"
#include "ui/pop_manager.h"
#include "ui/transition.h"
#include "view/arena/arena_scene.h"
#include "view/common/player_hold.h"
#include "view/dungeon/dungeon_scene.h"
#include "view/guide/hint_manager.h"
#include "view/gwar/gwar_scene.h"
#include "view/hud/frame_dungeon.h"
#include "view/ring/nav_base.h"
#include "view/td/td_scene.h"
#include "world/battle/war_machine.h"
#include "world/map/map.h"
#include "world/unit/player.h"

#include <algorithm>
#include <map>
#include <set>
#include <sstream>

using engine::Vec2;

namespace {

constexpr double kLongestRecovery = 180;
/// The arena battle's own quit button, which after a refused report leads to the camp at once.
constexpr const char* kArenaExit = "frame_dungeon_battle.arenaUI.bt_exit";
constexpr const char* kCoreExit = "frame_dungeon_battle.frame_core_battle.exit_pb";
constexpr const char* kExitQuestion = "com_exit";
/// The screens of a lost battle, which holds the battle until the player chooses a way on.
constexpr const char* kDefeat = "frame_battle_lose";
constexpr const char* kOnlineDefeat = "frame_lose_online";
/// The home's furniture editor, which holds the party in place until it is left by its own buttons.
constexpr const char* kHomeEditorCancel = "frame_dungeon.homeUI.device.bt_cancel";
constexpr const char* kGiveUpEditing = "放弃编辑吗？";
/// The screens whose close button has a name of its own, and whose back key leaves them open.
const std::map<std::string, std::string> kOwnCloseButtons{{"frame_gwar_ready", ".button_1"},
                                                          {"frame_fishing", ".button_2"}};
constexpr const char* kDefenceHeroes = "frame_td_prepare";
constexpr const char* kBattleQuestion = "pop_notice";
/// As long as a tap waits for what it aims at to come to rest.
constexpr int kMostFramesToRest = 30;

}

const std::map<std::string, standin::Interference>& ShakeFixture::faults() {
    static const std::map<std::string, standin::Interference> kinds{
        {"cut_before", {.isHandled = false, .isAnswered = false, .cutsLine = true}},
        {"cut_after", {.isAnswered = false, .cutsLine = true}},
        {"refuse", {.err = "server_error"}},
    };
    return kinds;
}

std::pair<std::string, std::string> ShakeFixture::askedFault() {
    std::pair<std::string, std::string> asked;
    if (const char* fault = std::getenv("TORCHWAY_SHAKE_FAULT"); fault && *fault) {
        std::istringstream words(fault);
        words >> asked.first >> asked.second;
    }
    return asked;
}

void ShakeFixture::SetUp() {
    RunFixture::SetUp();
    Unseeded::seed(shake::seed());
}

bool ShakeFixture::hasLeftTheGame() {
    // Logging out forgets the login that a reconnect repeats; a login screen that still holds it was not asked for.
    return engine::Director::isQuitting() || (MyApp::sceneName() == "LoginScene" && !InfoUser::hasAutoLoginData());
}

bool ShakeFixture::isFighting() {
    return WarMachine::on() || (Map::current && (Map::current->isBattle() || Map::current->isBattlePrepare()));
}

void ShakeFixture::closeTopPopUp(const std::string& top, std::size_t& besideTaps) {
    pressKey(engine::Key::Back);
    settle();
    // A notice that leaves the back key to the game lets it ask to quit: the player stays, and answers the notice.
    const bool isAskedToQuit = top != kExitQuestion && isShown(std::string(kExitQuestion) + ".cancel_pb");
    if (isAskedToQuit && tapsWhileShown(std::string(kExitQuestion) + ".cancel_pb")) settle();
    if (!isAskedToQuit && topPopUp() != top) return;
    if (const auto own = kOwnCloseButtons.find(top);
        own != kOwnCloseButtons.end() && isShown(top + own->second) && tapsWhileShown(top + own->second)) {
        settle();
        return;
    }
    // A question whose answers have captions of their own holds the back key: its "no" comes first.
    for (const char* button :
         {".close_pb", ".cancel_pb", ".cancel_pb_1", ".cancel_pb_2", ".cancel_pb_3", ".bt_confirm", ".confirm_pb",
          ".confirm_pb_1", ".confirm_pb_2", ".confirm_pb_3", ".bt_close", ".bt_exit"}) {
        if (!isShown(top + button) || !tapsWhileShown(top + button)) continue;
        settle();
        return;
    }
    // Beside it, somewhere else each time: a screen's edge may stand over the mask of a hint above it.
    tapBeside(besideTaps);
}

void ShakeFixture::tapBeside(std::size_t& besideTaps) {
    const engine::Size view = engine::Director::viewSize();
    const Vec2 corners[] = {{2, 2}, {view.width - 2, view.height - 2}, {view.width - 2, 2}, {2, view.height - 2}};
    tap(corners[besideTaps++ % std::size(corners)]);
    settle();
}

testing::AssertionResult ShakeFixture::getsBackToWalking() {
    std::size_t besideTaps = 0;
    const auto isBack = [&] {
        if (hasLeftTheGame()) return true;
        if (isShown("pop_conn.conn_pb")) {
            (void)tapsWhileShown("pop_conn.conn_pb");
            return false;
        }
        if (stepsOutOfTheArena() || stepsOutOfASideScene() || takesTheWayHomeFromADefeat() || leavesTheWatch())
            return false;
        // A notice that a battle's own buttons raise, such as the offer to try it again, pauses it until answered.
        if (isFighting() && !Transition::exists() && topPopUpHold() == kBattleQuestion) {
            closeTopPopUp(kBattleQuestion, besideTaps);
            return false;
        }
        if (isFighting() || Transition::exists() || !DungeonScene::running() || leavesTheHomeEditor()) return false;
        const std::string top = topPopUpHold();
        if (top == "pop_conn") return false;
        // A lesson's hint may point into the pop-up on top, such as a piece of the hero screen's bag to tap.
        if (const std::string pointed = pointedByTheHint(); !pointed.empty()) {
            tap(centerOf(find(pointed)));
            settle();
            return false;
        }
        if (!top.empty()) {
            closeTopPopUp(top, besideTaps);
            return false;
        }
        // A hint goes on at a tap on its mask, such as the keeper's word on a building that has just risen a level.
        if (PlayerHold::isHeldBy({PlayerHold::Kind::Hint})) {
            tapBeside(besideTaps);
            return false;
        }
        // A story's words go on at a tap on them; the rest of its script plays on by itself.
        if (PlayerHold::isHeldBy({PlayerHold::Kind::Dialog})) {
            const engine::Size view = engine::Director::viewSize();
            tap(Vec2{view.width / 2, view.height / 2});
            return false;
        }
        // A banner goes by itself.
        if (PlayerHold::isHeldBy({PlayerHold::Kind::Banner})) {
            wait(1);
            return false;
        }
        // Off the ground that can be reached from the entrance the game offers the way back, at a campfire a button
        // to get up, and the wild map and the guild boss's map, which hide the ground, their ways out.
        for (const char* button : {"frame_dungeon.safeRecoverUI.bt_recover", "frame_fire.bt_cancel",
                                   "frame_wild.nav.bt_exit", "frame_union_pve.nav.bt_exit"}) {
            if (!isShown(button) || !tapsWhileShown(button)) continue;
            wait(1);
            return false;
        }
        if (walks()) return true;
        wait(1);
        return false;
    };
    if (waitUntil(isBack, kLongestRecovery)) return testing::AssertionSuccess();
    return whatHoldsTheParty();
}

testing::AssertionResult ShakeFixture::whatHoldsTheParty() {
    const testing::TestInfo& test = *testing::UnitTest::GetInstance()->current_test_info();
    std::string name = fmt::format("shake_stuck_{}_{}_{}", test.test_suite_name(), test.name(), shake::seed());
    std::ranges::replace(name, '/', '_');
    shot(name);
    const bool isLocked = Player::current && Player::current->isGoDirectionLocked();
    const std::string top = topPopUpHold();
    if (!top.empty()) {
        fmt::print("shake: {} pop-ups are open; '{}' {} a close button; the screen says: {}\n", PopManager::count(),
                   top, isShown(top + ".close_pb") ? "shows" : "shows no", StringUtil::join(visibleTexts(), " | "));
    }
    return testing::AssertionFailure() << "the party cannot walk again; the scene is " << MyApp::sceneName()
                                       << ", what holds the player is " << PlayerHold::describe() << ", a battle is "
                                       << (isFighting() ? "" : "not ") << "on, and the steering is "
                                       << (isLocked ? "locked" : "free");
}

bool ShakeFixture::isArenaResult(const std::string& layout) {
    static const std::set<std::string> results{"frame_arena_win",    "frame_arena_lose", "frame_arena_win_s",
                                               "frame_arena_lose_s", "frame_chat_win_s", "frame_chat_lose_s"};
    return results.contains(layout);
}

bool ShakeFixture::stepsOutOfTheArena() {
    if (Transition::exists()) return false;
    if (!ArenaScene::running()) {
        // The camp's over check settles an unreported fight with a result.
        const std::string top = topPopUpHold();
        if (!isArenaResult(top)) return false;
        if (tapsWhileShown(top + ".bt_exit")) settle();
        return true;
    }
    // The fight plays by itself; what holds the player is its pop-ups, and at its end the way out.
    const std::string top = topPopUp();
    if (top == "frame_arena_prepare") {
        (void)tapsWhileShown(top + ".bt_start");
    } else if (isArenaResult(top)) {
        (void)tapsWhileShown(top + ".bt_exit");
    } else if (!top.empty()) {
        pressKey(engine::Key::Back);
        settle();
        if (topPopUp() == top) tapOutside();
    } else if (!WarMachine::on() && isShown(kArenaExit)) {
        (void)tapsWhileShown(kArenaExit);
    } else {
        wait(1);
    }
    settle();
    return true;
}

bool ShakeFixture::takesTheWayHomeFromADefeat() {
    // The back key on that screen asks to quit: the player stays.
    const std::string stay = std::string(kExitQuestion) + ".cancel_pb";
    if (isShown(stay) && isFighting()) {
        if (tapsWhileShown(stay)) settle();
        return true;
    }
    const std::string top = topPopUpHold();
    if (!top.starts_with(kDefeat) || !isShown(top + ".bt_exit")) return false;
    if (tapsWhileShown(top + ".bt_exit")) settle();
    return true;
}

std::string ShakeFixture::pointedByTheHint() {
    if (!HintManager::opening()) return "";
    const std::optional<std::string> id = HintManager::getHintID();
    const Row row = id ? CsvParser::findCsvData("hint", *id) : Row();
    if (!row || !row.isSet("ui_pointer")) return "";
    const std::string path = HintManager::fillPointer(row.text("ui_pointer"));
    return isShown(path) ? path : "";
}

bool ShakeFixture::leavesTheWatch() {
    // A fall there holds the battle until the player chooses to watch, its one way on.
    if (topPopUpHold() == kOnlineDefeat) {
        if (tapsWhileShown(std::string(kOnlineDefeat) + ".bt_op")) settle();
        return true;
    }
    const bool isWatching = !Player::current || Player::current->isDead();
    if (!OnlineCamp::isOnlineStage() || !isWatching || isFighting() || !DungeonScene::running() || Transition::exists())
        return false;
    const std::string top = topPopUp();
    if (top.empty()) {
        (void)tapsWhileShown("frame_dungeon.exitUI.bt_exit");
    } else if (top == "frame_dungeon_exit") {
        (void)tapsWhileShown(top + ".bt_exit");
    } else if (top == "pop_notice") {
        for (const char* yes : {"pop_notice.confirm_pb_1", "pop_notice.confirm_pb_2", "pop_notice.confirm_pb_3"}) {
            if (isShown(yes) && tapsWhileShown(yes)) break;
        }
    } else {
        return false;
    }
    settle();
    return true;
}

bool ShakeFixture::leavesTheHomeEditor() {
    if (!isShown(kHomeEditorCancel)) return false;
    const std::string top = topPopUp();
    // Leaving with changes asks whether to give them up: the player does.
    if (top == "pop_notice" && showsText(kGiveUpEditing)) {
        (void)tapsWhileShown("pop_notice.confirm_pb_1");
    } else if (top.empty()) {
        (void)tapsWhileShown(kHomeEditorCancel);
    } else {
        return false;
    }
    settle();
    return true;
}

bool ShakeFixture::stepsOutOfASideScene() {
    if (Transition::exists()) return false;
    // The ways out of the defence's and the guild war's scenes and of a core wave, each asked again by a question.
    static const char* const kWaysOut[] = {
        "frame_td_win.bt_exit",     "frame_td_lose.bt_exit",      "frame_td.battleUI.bt_exit",
        "frame_td.readyUI.bt_exit", "frame_gwar_result.bt_close", "frame_gwar_result_pve.bt_close",
        "frame_gwar.bt_exit",       "frame_gwar_pve.bt_exit",     kCoreExit};
    const bool isSideScene = TdScene::running() || GwarScene::running() || isShown(kCoreExit);
    if (!isSideScene) return false;
    if (topPopUp() == "pop_notice" && isShown("pop_notice.confirm_pb_1")) {
        if (tapsWhileShown("pop_notice.confirm_pb_1")) settle();
        return true;
    }
    // The defence's choice of heroes keeps the back key and has no close button: its way on is to start, with the
    // heroes that it fills in itself.
    if (topPopUp() == kDefenceHeroes) {
        (void)tapsWhileShown(std::string(kDefenceHeroes) + ".bt_yijian");
        (void)tapsWhileShown(std::string(kDefenceHeroes) + ".bt_start");
        settle();
        return true;
    }
    // A pop-up that stands over a way out goes first, by the back key or a tap beside it; a way out of its own is
    // taken at once, and one under a pop-up that stays is tried after all.
    const std::string top = topPopUp();
    const auto isUnderTop = [&](std::string_view button) { return !top.empty() && !button.starts_with(top + "."); };
    const auto takesAWayOut = [&](bool evenUnderTop) {
        for (const char* button : kWaysOut) {
            if (!isShown(button) || (isUnderTop(button) && !evenUnderTop) || !tapsWhileShown(button)) continue;
            settle();
            return true;
        }
        return false;
    };
    if (takesAWayOut(false)) return true;
    if (!top.empty()) {
        pressKey(engine::Key::Back);
        settle();
        if (topPopUp() != top) return true;
        tapOutside();
        settle();
        if (topPopUp() != top || takesAWayOut(true)) return true;
    }
    wait(1);
    return true;
}

bool ShakeFixture::tapsWhileShown(const std::string& path) {
    for (int left = kMostFramesToRest; left > 0 && isShown(path); --left) {
        const engine::Rect before = find(path)->getScreenBox();
        frames();
        if (isShown(path) && find(path)->getScreenBox() == before) break;
    }
    if (!isShown(path)) {
        fmt::print("shake: {} went before its tap\n", path);
        return false;
    }
    // At once: a frame more might take it away again.
    tap(find(path));
    return true;
}

std::string ShakeFixture::topPopUpHold() {
    for (const PlayerHold::Hold& hold : PlayerHold::now()) {
        if (hold.kind == PlayerHold::Kind::PopUp) return hold.name;
    }
    return "";
}

bool ShakeFixture::walks() {
    if (!Player::current || Player::current->isGoDirectionLocked()) return false;
    // The ring of the character beside the party lies over the ground around it: a player taps the ground beside it,
    // and not one of its buttons, which would open a screen in place of a walk every time.
    const auto isOnTheRing = [](Vec2 point) {
        const auto ring = FRAME_dungeon::instance ? FRAME_dungeon::instance->npcUI.lock().as<NAV_base>() : nullptr;
        if (!ring || ring->isClosed()) return false;
        return std::ranges::any_of(ring->buttonBoxes(),
                                   [point](const engine::Rect& box) { return box.contains(point); });
    };
    const double tile = Map::current->ptPerTile;
    for (const double reach : {2 * tile, 4 * tile}) {
        for (const Vec2 way : {Vec2{1, 0}, {0, 1}, {-1, 0}, {0, -1}, {1, 1}, {-1, -1}, {1, -1}, {-1, 1}}) {
            const Vec2 start = Player::current->position();
            const Vec2 ground = Map::current->mapToScreen(start + way * reach);
            if (isOnTheRing(ground)) continue;
            tap(ground);
            frames(10);
            // Only a party that has come away from where it stood walks: a walk that is under way in name only is none.
            if (Player::current->position() != start) {
                Player::current->stop();
                return true;
            }
        }
    }
    // A drag may have taken the view away from the party: a player then taps the ground that is in view.
    const engine::Size view = engine::Director::viewSize();
    for (const double across : {0.5, 0.3, 0.7}) {
        for (const double up : {0.5, 0.35, 0.65}) {
            const Vec2 start = Player::current->position();
            const Vec2 ground{view.width * across, view.height * up};
            if (isOnTheRing(ground)) continue;
            tap(ground);
            frames(10);
            if (Player::current->position() != start) {
                Player::current->stop();
                return true;
            }
        }
    }
    return false;
}

void ShakeFixture::passTime(std::int64_t seconds) {
    server().setTime(static_cast<double>(server().now() + seconds));
    Time::setServerTime(static_cast<double>(server().now()), Time::getTimezoneOffset());
    settle();
}
