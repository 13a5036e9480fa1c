#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pack {

struct Size {
    int width = 0;
    int height = 0;
};

/// Pixels from the top left corner.
struct Box {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

/// Channels run from 0 to 1. Red, green and blue are not multiplied by alpha.
struct Color {
    float r = 0;
    float g = 0;
    float b = 0;
    float a = 0;

    /// "#rrggbb", without the alpha.
    std::string hex() const;
    float brightness() const;
};

/// From `from` at 0 to `to` at 1.
Color mix(const Color& from, const Color& to, float amount);

/// A picture being drawn, with y pointing down. It starts transparent.
class Canvas {
public:
    explicit Canvas(Size size);

    /// Stretched to `size`.
    static Canvas fromSvg(std::string_view svg, Size size);
    /// An emoji in its own colours, or any other text in white, cropped to what is visible.
    static Canvas fromEmoji(const std::string& emoji);
    static Canvas fromText(const std::string& text, int height);

    Size size() const { return size_; }
    /// Transparent outside the canvas.
    Color at(int x, int y) const;
    /// Both do nothing outside the canvas.
    void set(int x, int y, const Color& color);
    void blend(int x, int y, const Color& color);
    std::vector<Color>& pixels() { return pixels_; }

    /// Lays `other` over this one, with its top left corner at (x, y).
    void draw(const Canvas& other, int x = 0, int y = 0);
    Canvas cropped(const Box& box) const;
    /// Smoothly, or with `crisp` by repeating pixels.
    Canvas resized(Size size, bool crisp = false) const;

    /// The smallest box around all that can be seen.
    Box visibleBox() const;
    std::string png() const;

private:
    Size size_;
    std::vector<Color> pixels_;
};

}
