#pragma once

namespace pack {

class Pack;

/// Turns the scripts of content/<feature>/dramas/*.drama into res/drama/<name>.json.
void buildDramas(Pack& pack);

}
