#pragma once

#include <functional>

#include "tools/pack/layouts/element.h"

namespace pack::layouts {

struct Extent {
    double width = 0;
    double height = 0;
};

/// The size at which the picture of an element was drawn.
using PictureSize = std::function<Extent(const Element&)>;

/// The size that `element` states, or else the one that its content needs.
Extent measure(const Element& element, const PictureSize& pictureSize);

/// Gives `element` the box and arranges all that it holds. Stops the build when a row or column overflows.
void arrange(Element& element, const Area& box, const PictureSize& pictureSize);

}
