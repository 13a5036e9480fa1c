#pragma once

/// The wild map.
namespace InfoWild {

void checkGrowth();

}
