#pragma once

#include "tools/pack/pictures/palette.h"
#include "tools/pack/pictures/picture.h"

namespace pack {

enum class Fit { Inside, Cover, Stretch };

/// The size that something of size `natural` takes in `box`.
Size fitted(Size natural, Size box, Fit fit);

/// What a layer shows. It can be drawn at any size, on any thread.
struct Drawing {
    Size natural;
    std::string recipe;
    std::function<engine::Image(Size box, Fit fit)> draw;
};

Drawing emojiDrawing(const std::string& emoji);
Drawing textDrawing(const std::string& text);
Drawing svgDrawing(std::string_view document, const Palette& palette, const Place& place);

/// The pixel maps of one file.
class PixelMaps {
public:
    explicit PixelMaps(const SourceFile& file);

    /// An empty name stands for the only map. `user` is where it is asked for.
    Drawing drawing(const std::string& name, Palette palette, const Place& user) const;

private:
    struct Entry {
        Option option;
        Place place;
    };
    struct Map {
        std::vector<Line> rows;
        std::vector<Entry> colors;
        std::map<char, Entry> legend;
    };

    std::string file_;
    std::map<std::string, Map> maps_;
};

}
