#pragma once

/// The dust season.
namespace InfoDust {

bool inSeason();

}
