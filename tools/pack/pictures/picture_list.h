#pragma once

namespace pack {

class Pack;

/// Draws what the list files (content/<feature>/pictures/*.pics) ask for.
void buildPictures(Pack& pack);

/// res/image/rects.txt: where the visible content of each picture under res/image/ lies.
void writePictureBoxes(Pack& pack);

}
