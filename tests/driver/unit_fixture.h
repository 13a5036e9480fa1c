#pragma once

#include "driver/clip_fixture.h"
#include "world/unit/npc.h"
#include "world/unit/player.h"

/// A map on which units walk, all of which is in view.
class UnitFixture : public ClipFixture {
protected:
    template <class T>
    Ref<T> show(const Ref<T>& unit, int column, int row) {
        const MapPoint point = map->tileToMap(column, row);
        unit->display(map, point.x, point.y);
        return unit;
    }

    /// A figure that glides 12 pixels in a frame, unless the cells say otherwise.
    template <class T = Unit>
    Ref<T> walker(int column, int row, const NamedCells& cells = {}) {
        const auto unit = make<T>();
        unit->setData(Row::of({{"model", "hero_male"}, {"speed", 12}}).with(cells));
        if constexpr (std::same_as<T, Player>) Player::current = unit;
        return show(unit, column, row);
    }

    /// A player who faces along the x axis, with two followers behind.
    Ref<Player> party(int column, int row) {
        const auto player = walker<Player>(column, row);
        player->fillTrain();
        for (int i = 0; i < 2; ++i) player->addToTrain(walker<Hero>(column, row));
        return player;
    }

    Ref<Npc> character(int id, int column, int row) {
        const auto npc = make<Npc>();
        npc->setID(id);
        return show(npc, column, row);
    }

    bool send(const Ref<Unit>& unit, int column, int row) {
        const MapPoint point = map->tileToMap(column, row);
        return unit->go(point.x, point.y);
    }

    int framesUntilStill(const Ref<Unit>& unit) {
        return framesUntil([&] { return !unit->moving; });
    }
};
