/*
 * Renders glyphs on demand and packs them into one square texture, remembering where each lies. A
 * lookup first consults the page's map; on a miss the font renders the character, an outline may
 * thicken it, a margin is added, and it takes a free place on a shelf. When no place is left the
 * whole page is replaced, map included, so references given out before then end with it.
 */
#include "engine/text/glyph_atlas.h"

#include "engine/text/font.h"
#include "engine/texture.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace engine::GlyphAtlas {
namespace {

constexpr int kSide = 2048;
constexpr int kMargin = 1; // keeps smooth sampling from reaching the neighbours
// Checked before outline and margin are added: at most 512 + 2 * 16 + 2 = 546 pixels result, so a
// fresh page has room for it.
constexpr int kMaxGlyphSide = kSide / 4;
constexpr int kShelfStep = 4;
constexpr int kOutlineSteps = 4; // to a pixel
constexpr double kMaxOutline = 16;

struct Key {
    const Font* font;
    char32_t character;
    int pixelSize;
    int outlineSteps;

    bool operator==(const Key&) const = default;
};

struct KeyHash {
    std::size_t operator()(const Key& key) const {
        // The font is left out, so one character in two fonts shares a hash and equality tells
        // them apart.
        return (std::size_t{key.character} * 257 + key.pixelSize) * 67 + key.outlineSteps;
    }
};

/// A row of the texture that takes glyphs of about one height.
struct Shelf {
    int top;
    int height;
    int used = 0;
};

struct Page {
    Ref<Texture> texture = make<Texture>(kSide, kSide);
    std::vector<Shelf> shelves;
    std::unordered_map<Key, Glyph, KeyHash> glyphs;

    /// The upper-left corner of a free place; absent when the page is full.
    std::optional<std::pair<int, int>> reserve(ImageSize size) {
        // Rounding lets near heights share a shelf: 21 to 24 all become 24.
        const int height = (size.height + kShelfStep - 1) / kShelfStep * kShelfStep;
        auto shelf = std::ranges::find_if(
            shelves, [&](const Shelf& row) { return row.height == height && row.used + size.width <= kSide; });
        if (shelf == shelves.end()) {
            const int top = shelves.empty() ? 0 : shelves.back().top + shelves.back().height;
            if (top + height > kSide) return std::nullopt;
            shelf = shelves.insert(shelves.end(), {top, height});
        }
        return std::pair(std::exchange(shelf->used, shelf->used + size.width), shelf->top);
    }
};

Page& page() {
    static Page* const current = new Page; // never destroyed: the graphics are gone by the time statics are
    return *current;
}

GlyphImage padded(const GlyphImage& glyph, int margin) {
    const Image& image = glyph.image;
    return {image.cropped(-margin, -margin, image.width() + 2 * margin, image.height() + 2 * margin),
            glyph.left - margin, glyph.top + margin};
}

/// Stamps a soft-edged disc on every covered pixel. A pixel's coverage tells how far into it the letter reaches.
GlyphImage grown(const GlyphImage& glyph, double radius) {
    constexpr int kFaintest = 32;
    const int reach = static_cast<int>(std::ceil(radius));
    struct Spot {
        int dx;
        int dy;
        int bonus;
    };
    std::vector<Spot> disc;
    for (int dy = -reach; dy <= reach; ++dy) {
        for (int dx = -reach; dx <= reach; ++dx) {
            // With radius 1.25 the centre gets 318, a direct neighbour 63 and a diagonal one -41,
            // so a full pixel gives 255, 255 and 214 there. At -255 or less even a full pixel
            // would add nothing.
            const int bonus = static_cast<int>((radius - std::hypot(dx, dy)) * 255);
            if (bonus > -255) disc.push_back({dx, dy, bonus});
        }
    }

    const Image& letter = glyph.image;
    GlyphImage result{Image(letter.width() + 2 * reach, letter.height() + 2 * reach, {255, 255, 255, 0}),
                      glyph.left - reach, glyph.top + reach};
    for (int y = 0; y < letter.height(); ++y) {
        for (int x = 0; x < letter.width(); ++x) {
            const int coverage = letter.at(x, y).a;
            if (coverage < kFaintest) continue;
            for (const Spot& spot : disc) {
                std::uint8_t& alpha = result.image.at(x + reach + spot.dx, y + reach + spot.dy).a;
                // The present alpha is the lower bound, so overlapping discs keep the strongest
                // value in any order.
                alpha = static_cast<std::uint8_t>(std::clamp<int>(coverage + spot.bonus, alpha, 255));
            }
        }
    }
    return result;
}

Glyph store(GlyphImage glyph) {
    const ImageSize size = glyph.image.size();
    auto place = page().reserve(size);
    if (!place) {
        page() = Page();
        place = page().reserve(size);
    }
    const auto [x, y] = *place;
    page().texture->update(x, y, std::move(glyph.image));
    return {page().texture, {x, y, size.width, size.height}, {glyph.left, glyph.top - size.height}};
}

Glyph create(Font& font, const Key& key) {
    GlyphImage glyph = font.render(key.character, key.pixelSize);
    if (glyph.image.empty() || std::max(glyph.image.width(), glyph.image.height()) > kMaxGlyphSide) return {};
    if (key.outlineSteps > 0) glyph = grown(glyph, static_cast<double>(key.outlineSteps) / kOutlineSteps);
    return store(padded(glyph, kMargin));
}

}

const Glyph& find(Font& font, char32_t character, int pixelSize, double outline) {
    // Quarter steps limit the number of variants: 1.3 becomes 5 steps, or 1.25 pixels, and 0.1
    // becomes no outline.
    const int outlineSteps = outline > 0 ? static_cast<int>(std::min(outline, kMaxOutline) * kOutlineSteps) : 0;
    const Key key{&font, character, pixelSize, outlineSteps};
    if (const auto known = page().glyphs.find(key); known != page().glyphs.end()) return known->second;
    Glyph glyph = create(font, key);
    // `create` may have replaced the page, so the map is fetched again here. Empty glyphs are
    // stored too, which saves rendering them at the next lookup.
    return page().glyphs[key] = std::move(glyph);
}

}
