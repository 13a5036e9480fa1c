#pragma once

namespace pack {

class Pack;

/// Synthesises the effects and the music that the scores (content/<feature>/sounds/*.score) describe.
void buildSounds(Pack& pack);

}
