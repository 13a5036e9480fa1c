#pragma once

#include "tools/pack/pictures/color.h"
#include "tools/pack/pictures/picture.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace pack {

/// Turns descriptions into pictures, in the game's one palette. docs/content.md tells what a description may say.
/// Whatever is wrong with one stops the build at `place`.
class Studio {
public:
    explicit Studio(const Pack& pack);
    ~Studio();

    /// "gold", "gold+20" (lighter), "gold-20" (darker), "ink/50" (half transparent), "#ffcc00", "none".
    Color color(std::string_view name, const Place& place) const;

    /// From a description such as `@slot + 🧪 hue=120 scale=0.8 outline=ink`. Files are looked for beside the file of
    /// `place`, then in content/art/. `size` holds unless the description gives one; without either, the picture is
    /// as large as its first layer.
    Picture picture(std::string_view description, const Place& place, std::optional<Size> size = {});

    /// From a whole SVG document, in which "$gold" and the like stand for colours.
    Picture svg(std::string_view document, const Place& place);

private:
    struct State;
    std::unique_ptr<State> state_;
};

/// "96" or "120x40".
Size parseSize(std::string_view text, const Place& place);

}
