#pragma once

#include "engine/image.h"

namespace engine {

/// Enlarges pixel art by a whole factor from 2 to 6. Straight edges stay hard, stairs become slopes, and no colour or
/// alpha appears that the picture did not have.
Image upscale(const Image& image, int factor);

}
