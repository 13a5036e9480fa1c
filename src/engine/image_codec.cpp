/*
 * Turns PNG and SVG bytes into an `Image` and an `Image` back into PNG, through SDL_image. Sizes
 * are read from the PNG header or the SVG's attributes and checked before a decoder runs. Both
 * decoders end in `take`, which owns the surface, brings it to RGBA and copies its rows. Failures
 * are raised as errors, except that the two PNG size queries return nothing.
 */
#include "base/error.h"
#include "engine/files.h"
#include "engine/image.h"

#include <SDL_image.h>
#include <pugixml.hpp>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

namespace engine {
namespace {

// The length is given because the text contains zero bytes, at which a plain literal would end.
constexpr std::string_view kPngStart("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
// The width and the height follow, four bytes each.
constexpr std::size_t kPngHeaderSize = kPngStart.size() + 8;
constexpr std::size_t kMaxFileSize = std::size_t{256} << 20;

template <auto release>
struct Releaser {
    // Lets a `unique_ptr` free a C library's resource through the function named in its type,
    // without storing a pointer to it.
    void operator()(auto* resource) const { release(resource); }
};
using Surface = std::unique_ptr<SDL_Surface, Releaser<SDL_FreeSurface>>;
using Stream = std::unique_ptr<SDL_RWops, Releaser<SDL_RWclose>>;

/// SDL_image sets itself up on first use, which must not happen on two threads at once.
void initPng() {
    // A static local is initialised once, and other threads wait for it to finish.
    [[maybe_unused]] static const int formats = IMG_Init(IMG_INIT_PNG);
}

// The stream reads from `bytes` without copying them, so they must outlive it. The size limit also
// keeps the cast to int in range.
Stream streamOf(std::string_view bytes, std::string_view source) {
    if (bytes.empty() || bytes.size() > kMaxFileSize) fail("{}: a picture cannot be {} bytes", source, bytes.size());
    return Stream(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())));
}

// Takes doubles so that sizes too large for an int can be refused before they are cast. NaN fails
// as well.
bool fits(double width, double height) {
    return width >= 1 && height >= 1 && width <= Image::kMaxSide && height <= Image::kMaxSide;
}

double bigEndian(std::string_view bytes) {
    double value = 0;
    // Bytes 0, 0, 1, 44 give 1 * 256 + 44 = 300. They are read as unsigned, or those above 127
    // would count as negative.
    for (const unsigned char byte : bytes) value = value * 256 + byte;
    return value;
}

/// The size that an SVG asks for, in pixels. It is read here so that it is known before anything is allocated.
std::pair<double, double> naturalSize(std::string_view text, std::string_view source) {
    pugi::xml_document document;
    const auto parsed = document.load_buffer(text.data(), text.size());
    const pugi::xml_node svg = document.child("svg");
    // Asked before the parser's own result, so that bytes of some other kind are reported as no
    // picture and not as broken XML.
    if (!svg) fail("{} is neither a PNG nor an SVG picture", source);
    if (!parsed) fail("{}: {} at byte {}", source, parsed.description(), parsed.offset);
    if (svg.select_node(".//svg") || svg.next_sibling("svg")) fail("{}: one picture has one svg element", source);

    std::array<double, 4> box{};
    std::string numbers = svg.attribute("viewBox").value();
    std::ranges::replace(numbers, ',', ' ');
    // Numbers that are missing leave zeros, which `fits` refuses unless the width and height
    // attributes replace them.
    std::istringstream(numbers) >> box[0] >> box[1] >> box[2] >> box[3];

    const auto side = [&](const char* name, double fallback) {
        const pugi::xml_attribute attribute = svg.attribute(name);
        if (!attribute) return fallback;
        char* unit = nullptr;
        const double length = std::strtod(attribute.value(), &unit);
        // Both "64" and "64px" pass; "50%" or "2em" is refused.
        if (*unit && std::string_view(unit) != "px") fail("{}: its {} must be given in pixels", source, name);
        return length;
    };
    const std::pair size(side("width", box[2]), side("height", box[3]));
    if (!fits(size.first, size.second)) fail("{}: a picture cannot be {} by {}", source, size.first, size.second);
    return size;
}

// Writes for `encodePng`, which leaves its string in `data1`. Returning `count` reports that
// everything was written.
std::size_t appendToString(SDL_RWops* stream, const void* data, std::size_t size, std::size_t count) {
    static_cast<std::string*>(stream->hidden.unknown.data1)->append(static_cast<const char*>(data), size * count);
    return count;
}

}

Image Image::decode(std::string_view bytes, std::string_view source) {
    // Four bytes are enough to choose, so a PNG damaged after them gets the header error below
    // instead of being parsed as an SVG.
    if (!bytes.starts_with(kPngStart.substr(0, 4))) return decodeSvg(bytes, {}, source);
    if (!pngSize(bytes))
        fail("{}: the PNG header is broken, or the picture is over {} pixels a side", source, kMaxSide);
    initPng();
    // The temporary stream lives until the end of the whole statement, past the decoding.
    return take(IMG_LoadPNG_RW(streamOf(bytes, source).get()), source);
}

Image Image::decodeSvg(std::string_view text, ImageSize size, std::string_view source) {
    const auto [width, height] = naturalSize(text, source);
    double scale = 1;
    if (size.width > 0) scale = size.width / width;
    // With both sides given the smaller scale wins: 100 by 50 into 200 by 200 gives min(2, 4) = 2,
    // so 200 by 100.
    if (size.height > 0) scale = size.width > 0 ? std::min(scale, size.height / height) : size.height / height;
    if (!fits(std::ceil(width * scale), std::ceil(height * scale))) fail("{}: too large at that size", source);
    return take(IMG_LoadSizedSVG_RW(streamOf(text, source).get(), size.width, size.height), source);
}

Image Image::load(std::string_view path) {
    return decode(files::readOrFail(path), path);
}

Image Image::take(SDL_Surface* surface, std::string_view source) {
    // Owned from the first line, so the surface is freed on every way out, errors included.
    Surface owned(surface);
    if (owned && owned->format->format != SDL_PIXELFORMAT_RGBA32) {
        // The conversion reads the old surface before `reset` frees it. If it fails, the null is
        // caught below.
        owned.reset(SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0));
    }
    if (!owned) fail("{}: {}", source, SDL_GetError());

    Image image(owned->w, owned->h);
    // Copies row by row because a surface's rows may be padded to a longer pitch. The check for
    // empty keeps `at` from failing on a width of 0.
    for (int y = 0; y < image.height_ && !image.empty(); ++y) {
        const auto* row = static_cast<const char*>(owned->pixels) + static_cast<std::ptrdiff_t>(y) * owned->pitch;
        std::copy_n(reinterpret_cast<const Pixel*>(row), image.width_, &image.at(0, y));
    }
    return image;
}

std::optional<ImageSize> Image::pngSize(std::string_view bytes) {
    if (bytes.size() < kPngHeaderSize || !bytes.starts_with(kPngStart)) return std::nullopt;
    const double width = bigEndian(bytes.substr(kPngStart.size(), 4));
    const double height = bigEndian(bytes.substr(kPngStart.size() + 4, 4));
    if (!fits(width, height)) return std::nullopt;
    return ImageSize{static_cast<int>(width), static_cast<int>(height)};
}

std::optional<ImageSize> Image::pngSizeOfFile(std::string_view path) {
    std::array<char, kPngHeaderSize> header{};
    // A file shorter than the header fails the read and counts as no PNG.
    if (!std::ifstream(files::fullPath(path), std::ios::binary).read(header.data(), header.size())) return std::nullopt;
    return pngSize({header.data(), header.size()});
}

std::string Image::encodePng() const {
    if (empty()) fail("an empty picture cannot be saved");
    initPng();
    // The surface borrows this picture's pixels instead of copying them, so it must not outlive
    // them. Each pixel is four bytes, with no padding between rows.
    const Surface surface(SDL_CreateRGBSurfaceWithFormatFrom(const_cast<Pixel*>(pixels_.data()), width_, height_, 32,
                                                             width_ * 4, SDL_PIXELFORMAT_RGBA32));
    std::string bytes;
    SDL_RWops stream{};
    stream.write = appendToString;
    stream.hidden.unknown.data1 = &bytes;
    // The 0 tells SDL_image not to close the stream, which lives on the stack and has no close
    // function.
    if (!surface || IMG_SavePNG_RW(surface.get(), &stream, 0) != 0) fail("cannot encode a PNG: {}", SDL_GetError());
    return bytes;
}

void Image::savePng(std::string_view path) const {
    // Encoding finishes before the write begins, so a picture that cannot be encoded leaves an
    // existing file as it was.
    if (!files::write(path, encodePng())) fail("cannot write {}", path);
}

}
