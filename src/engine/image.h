#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct SDL_Surface;

namespace engine {

/// The alpha is straight, not premultiplied.
struct Pixel {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 0;

    bool operator==(const Pixel&) const = default;
};

struct ImageSize {
    int width = 0;
    int height = 0;

    bool operator==(const ImageSize&) const = default;
};

/// Pixels from the top left corner.
struct PixelBox {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool operator==(const PixelBox&) const = default;
};

/// A picture in memory: RGBA rows from the top, without padding.
class Image {
public:
    /// No picture may be wider or higher, which bounds what a hostile file can make us allocate.
    static constexpr int kMaxSide = 8192;

    Image() = default;
    /// An `Error` for a side that is negative or above `kMaxSide`.
    Image(int width, int height, Pixel fill = {});

    /// Decodes a PNG or an SVG. An `Error` that names `source` when it is neither, is cut short or is too large.
    static Image decode(std::string_view bytes, std::string_view source = "picture");
    /// Draws an SVG so that it fits `size`, keeping its proportions; a side of 0 follows the other.
    static Image decodeSvg(std::string_view text, ImageSize size, std::string_view source = "picture");
    /// Reads and decodes a file.
    static Image load(std::string_view path);
    /// Copies a surface of any format, and frees it. For null, an `Error` with SDL's reason.
    static Image take(SDL_Surface* surface, std::string_view source);

    /// The size in a PNG's header, without decoding it; absent for anything else, or a size out of bounds.
    static std::optional<ImageSize> pngSize(std::string_view bytes);
    /// The same, reading only the start of a file.
    static std::optional<ImageSize> pngSizeOfFile(std::string_view path);

    std::string encodePng() const;
    /// An `Error` when the file cannot be written.
    void savePng(std::string_view path) const;

    int width() const { return width_; }
    int height() const { return height_; }
    ImageSize size() const { return {width_, height_}; }
    bool empty() const { return pixels_.empty(); }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

    /// An `Error` outside the picture.
    Pixel& at(int x, int y) { return pixels_[indexOf(x, y)]; }
    const Pixel& at(int x, int y) const { return pixels_[indexOf(x, y)]; }
    std::span<Pixel> pixels() { return pixels_; }
    std::span<const Pixel> pixels() const { return pixels_; }

    /// The smallest box around all that is not transparent.
    PixelBox visibleBox() const;

    /// What lies outside the picture comes out transparent.
    Image cropped(int x, int y, int width, int height) const;
    /// Each new pixel is the average of the area that it covers, which suits shrinking.
    Image resized(int width, int height) const;
    /// Replaces the pixels under `other`, whose top left corner goes to (x, y).
    void paste(const Image& other, int x, int y);
    /// The same, but blends `other` over them.
    void blend(const Image& other, int x, int y);
    void flipVertically();

    /// For the way to the graphics card and back.
    void premultiply();
    void unpremultiply();

    bool operator==(const Image&) const = default;

private:
    std::size_t indexOf(int x, int y) const {
        if (!contains(x, y)) throwOutside(x, y);
        return static_cast<std::size_t>(y) * width_ + x;
    }
    [[noreturn]] void throwOutside(int x, int y) const;

    int width_ = 0;
    int height_ = 0;
    std::vector<Pixel> pixels_;
};

}
