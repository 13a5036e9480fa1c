#pragma once

#include "driver/game_fixture.h"

/// The application on the update's path: its start asks the stand-in's resource server for a newer version.
class UpdateFixture : public GameFixture {
protected:
    void SetUp() override;

    /// Offers the file at the resource server, under a version that is newer than the pack's.
    void publish(const std::string& name, const std::string& bytes);
};
