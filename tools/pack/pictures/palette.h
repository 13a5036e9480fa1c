#pragma once

#include "tools/pack/pictures/color.h"
#include "tools/pack/source.h"

#include <map>

namespace pack {

/// The named colours: those of the palette file, and those that a description has named for one of its layers.
class Palette {
public:
    explicit Palette(const SourceFile& file);

    /// A name with or without "$", or "#rrggbb", followed by any of "+20", "-20" and "/50".
    Color color(std::string_view text, const Place& place) const;

    /// The first to name a colour holds, so that whoever uses a part decides over the part's own choice.
    void bind(std::string_view name, std::string_view color, const Place& place);

    /// Replaces every "$name..." by "#rrggbb", or by "#rrggbbaa" where it is not opaque.
    std::string substitute(std::string_view text, const Place& place) const;

private:
    Color baseColor(std::string_view name, const Place& place) const;

    using Colors = std::map<std::string, Color, std::less<>>;
    std::shared_ptr<const Colors> shared_;
    Colors bound_;
};

}
