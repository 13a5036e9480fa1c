#pragma once

#include "driver/game_fixture.h"
#include "standin/hero.h"
#include "world/map/map.h"
#include "world/unit/team_manager.h"

/// A player who has logged in with a warrior, a ranger and a mage, and a map for them to walk on.
class PartyFixture : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        for (const int job : {100020, 100030, 100040}) {
            proto::heroInfo hero = standin::rollHero(account(), 1);
            hero.base_id = job;
            heroes.push_back(standin::addHero(account(), hero));
        }
        logIn();
    }

    /// Without the party.
    void loadMap(const std::string& name) {
        if (map) map->removeFromParent();
        map = scene()->add<Map>();
        Map::current = map;
        map->load(name);
    }

    static Ref<Player> player() { return Player::current.lock(); }

    /// By a tap on that tile.
    [[nodiscard]] bool walkTo(int column, int row) {
        player()->onMapTouch(map->mapToScreen(map->tileToMap(column, row)));
        return player()->moving && waitUntil([] { return !player()->moving; });
    }

    /// The tiles of the party, from the leader back: "4_2 3_2 2_2".
    static std::string partyTiles() {
        std::string tags;
        for (const auto& unit : TeamManager::getTeam()) tags += (tags.empty() ? "" : " ") + unit->tile->tag;
        return tags;
    }

    std::vector<HeroId> heroes;
    Ref<Map> map;
};
