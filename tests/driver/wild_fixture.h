#pragma once

#include "driver/game_fixture.h"

#include <string>

namespace standin {
class Account;
}

/// The account past the main tutorial and down to that level of the abyss, where the wild map opens from level 2.
void passTutorialTo(standin::Account& account, int abyssLevel);

/// A journey on the wild map, or on the camp's farm that feeds its kitchen.
class WildFixture : public GameFixture {
protected:
    static constexpr int kWheat = 1;
    static constexpr int kCornSeed = 600102;
    static constexpr int kFarmPlot = 10037;

    void SetUp() override;

    void prepare(int abyssLevel) { passTutorialTo(account(), abyssLevel); }
    /// A farm of wheat on its six plots, and the permit of corn.
    void prepareFarm();
    /// By the button of the camp's bottom bar.
    void openWildMap();
    /// The path of the spot list's row of the spot with that tag.
    std::string spotRow(const std::string& tag);
};
