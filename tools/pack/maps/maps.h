#pragma once

namespace pack {

class Pack;

/// Tile sheets and backdrops from the ".tiles" files; maps, room sets and fixed layouts from the ".map" files.
void buildMaps(Pack& pack);

}
