#pragma once

namespace pack {

class Pack;

/// Compiles content/<feature>/layouts/*.layout into the layout file, and draws the pictures that they use.
void buildLayouts(Pack& pack);

}
