// The core loop's road, from the camp into the first layer, through a fight and its chest, and home. In each case one
// request of the road meets a fault: the line is cut before it is carried out or before its reply, or it is refused.
// The player must still get to the end of the road, and the client must agree with the server on the items, and on
// the run once it has been rebuilt. The seed is the position of the request on the road.

#include "model/dungeon/dungeon_services.h"
#include "model/dungeon/info_dungeon.h"
#include "model/item/info_item.h"
#include "net/protocol.h"
#include "proto/item.h"
#include "runtime/global.h"
#include "shake/shake.h"
#include "shake/shake_fixture.h"
#include "standin/dungeon.h"
#include "standin/item.h"
#include "ui/transition.h"
#include "view/dungeon/dungeon_scene.h"
#include "world/map/map_event_manager.h"
#include "world/unit/npc.h"

#include <set>

namespace {

constexpr int kFaultsAttempts = 4;

class ShakeFaults : public ShakeFixture {
protected:
    void SetUp() override {
        ShakeFixture::SetUp();
        hireVeterans(30);
        standInCamp();
        forgetRequests();
    }

    /// Plays the road with that fault at the seed's request.
    void playWith(const standin::Interference& fault, const std::string& what) {
        interfereAt(shake::seed(), fault);
        road();
        const auto names = requestNames();
        const std::string hit = shake::seed() <= int(names.size()) ? names.at(shake::seed() - 1) : "none";
        fmt::print("shake: {} at request {}, {}\n", what, shake::seed(), hit);
        if (HasFailure()) ADD_FAILURE() << "with " << what << " at request " << shake::seed() << ", " << hit;
    }

    void road() {
        reach(
            "the first layer", [] { return !InfoDungeon::isCamp() && DungeonScene::running(); },
            [&] {
                openAbyssMap();
                tap("frame_abyss.flag_list[1].bg");
                settle();
                tap("frame_abyss_prepare.bt_enter");
                (void)waitUntil([] { return !InfoDungeon::isCamp() && !Transition::exists(); });
            });
        const int pack = MapEventManager::getEventByTagOne("monster")->index;
        reach(
            "a won fight", [&] { return InfoDungeon::getEventInfo(pack)->fin != 0; },
            [&] {
                engage(MapEventManager::getEventByTagOne("monster"));
                winBattle();
            });
        reach(
            "an empty chest", [&] { return !relicOf(InfoDungeon::RelicType::TROPHY); },
            [&] {
                walkUpTo(relicOf(InfoDungeon::RelicType::TROPHY));
                tap(ringButton());
                if (!waitUntil([&] { return topPopUp() == "frame_relic_get"; })) return;
                tap("frame_relic_get.bt_all");
                (void)waitUntil([&] { return topPopUp().empty(); });
                settle();
            });
        bool isRebuilt = false;
        reach(
            "a rebuilt run", [&] { return isRebuilt; },
            [&] {
                awaitMap([] { InfoDungeon::reload(); });
                isRebuilt = true;
            });
        if (isRebuilt) {
            EXPECT_TRUE(runAgrees());
        }
        reach(
            "the camp", [] { return InfoDungeon::isCamp() && DungeonScene::running(); },
            [&] {
                tap("frame_dungeon.exitUI.bt_exit_tp");
                settle();
                tap("frame_dungeon_exit_tp.bt_exit");
                if (!waitUntil([&] { return topPopUp() == "frame_dungeon_result"; })) return;
                settle();
                awaitMap([&] { tap("frame_dungeon_result.bt_confirm"); });
            });
        EXPECT_TRUE(itemsAgree());
    }

    /// Tries `attempt` until `isThere`, finding the way back to walking after each try that a fault broke.
    void reach(const std::string& goal, const std::function<bool()>& isThere, const std::function<void()>& attempt) {
        for (int tries = 0; tries < kFaultsAttempts && !HasFailure(); ++tries) {
            if (isThere()) return;
            try {
                attempt();
            } catch (const std::exception& error) {
                fmt::print("shake: a try for {} broke off: {}\n", goal, error.what());
            }
            if (!isThere()) {
                EXPECT_TRUE(getsBackToWalking()) << "on the way to " << goal;
            }
        }
        if (!HasFailure() && !isThere()) ADD_FAILURE() << "the player never reaches " << goal;
    }

    testing::AssertionResult itemsAgree() {
        std::set<int> ids;
        for (const auto& item : InfoItem::getRawData()) ids.insert(item->base_id);
        for (const auto& item : account().state<proto::itemState>().list.get()) ids.insert(item.base_id);
        auto result = testing::AssertionSuccess();
        for (const int id : ids) {
            if (InfoItem::getNum(id) == standin::held(account(), id)) continue;
            result = testing::AssertionFailure() << "item " << id << ": the client has " << InfoItem::getNum(id)
                                                 << ", the server " << standin::held(account(), id);
        }
        return result;
    }

    testing::AssertionResult runAgrees() {
        const int map = InfoDungeon::getMapIndex();
        for (const auto& saved : standin::openRun(account()).events.get()) {
            if (saved.map_index != map) continue;
            const auto held = InfoDungeon::getEventInfo(saved.event_index);
            if (held->fin != saved.fin) {
                return testing::AssertionFailure() << "event " << saved.event_index << " is " << held->fin
                                                   << " for the client and " << saved.fin << " for the server";
            }
            if (held->relics.size() != saved.relics.get().size()) {
                return testing::AssertionFailure()
                       << "event " << saved.event_index << " has " << held->relics.size()
                       << " relics for the client and " << saved.relics.get().size() << " for the server";
            }
        }
        return testing::AssertionSuccess();
    }
};

TEST_F(ShakeFaults, Road) {
    road();
    fmt::print("shake: the road has {} requests\n", requestNames().size());
    for (size_t n = 0; n < requestNames().size(); ++n) fmt::print("shake: request {}: {}\n", n + 1, requestNames()[n]);
}

TEST_F(ShakeFaults, CutBefore) {
    playWith({.isHandled = false, .isAnswered = false, .cutsLine = true}, "a cut before");
}

TEST_F(ShakeFaults, CutAfter) {
    playWith({.isAnswered = false, .cutsLine = true}, "a cut after");
}

TEST_F(ShakeFaults, Refuse) {
    playWith({.err = "server_error"}, "a refusal");
}

// The requests of the game, as its protocol declares them. `./shake` meets each with every fault where the monkey
// first sends it.
TEST_F(ShakeFaults, EveryRequest) {
    const auto messages = net::protocol().clientToServer().messages();
    ASSERT_FALSE(messages.empty());
    for (const wire::SchemaMessage* message : messages) fmt::print("shake: the game asks {}\n", message->name);
}

}
