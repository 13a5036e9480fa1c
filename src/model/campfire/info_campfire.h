#pragma once

/// The camp's bonfire.
namespace InfoCampfire {

void checkSeason();

}
