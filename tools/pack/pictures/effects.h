#pragma once

#include "tools/pack/pictures/color.h"
#include "tools/pack/pictures/picture.h"

/// What can be done to the pixels of a layer.
namespace pack::effects {

using engine::Image;

/// Smoothly, both up and down.
Image scaled(const Image& image, Size size);
/// By repeating or dropping pixels.
Image scaledCrisply(const Image& image, Size size);
Image flipped(const Image& image, bool horizontally, bool vertically);
/// Clockwise, on a canvas that is large enough for the result.
Image rotated(const Image& image, double degrees);

void tint(Image& image, Color color);
/// Repaints in the darks and lights of `color`.
void tone(Image& image, Color color);
void fill(Image& image, Color color);
void turnHue(Image& image, float degrees);
void saturate(Image& image, float factor);
void brighten(Image& image, float factor);
void fade(Image& image, float factor);

void blur(Image& image, float radius);
void pixelate(Image& image, float side);
void outline(Image& image, Color color, float width);
void glow(Image& image, Color color, float radius);
void shadow(Image& image, Color color, float distance);

/// Keeps `image` only where `mask`, of the same size, is opaque; or only where it is not.
void mask(Image& image, const Image& mask, bool inverted);

}
