#pragma once

#include "base/value.h"
#include "tools/pack/layouts/element.h"
#include "tools/pack/pictures/color.h"
#include "tools/pack/pictures/picture.h"

namespace pack::layouts {

/// The colours and pictures that layouts name. Only the pictures that some layout uses go into the pack.
class Theme {
public:
    explicit Theme(Pack& pack) : pack_(pack) {}

    /// `color name #rrggbb`
    void defineColor(const Statement& definition);
    /// `art name [slice=N | slice=sides,ends]: description` or `art name frames=a,b`
    void defineArt(const Statement& definition);

    /// One of the theme's colours, or else one of the palette's.
    Color color(const std::string& name, const Place& place) const;
    Size naturalSize(const Element& element) const;

    /// Has the element's picture drawn, and returns the `origin` of its record. A plain picture is drawn at `size`.
    const Value& use(const Element& element, Size size, const std::string& feature);
    void writeSheets();

private:
    struct Art {
        Place place;
        std::string description;
        /// The caps at the left and right, and at the top and bottom.
        std::optional<Size> caps;
        std::vector<std::string> frames;
    };

    const Art& named(const std::string& name, const Place& place) const;
    std::vector<Art> framesOf(const Element& element) const;
    Picture describe(const Art& art, const Element& element, std::optional<Size> size) const;
    Value makeOrigin(const Element& element, const std::vector<Art>& arts, Size size, const std::string& feature);
    std::string store(const std::string& name, const std::vector<Picture>& frames, const std::string& sheet,
                      const Place& place);

    Pack& pack_;
    std::map<std::string, Color> colors_;
    std::map<std::string, Art> arts_;
    /// By all that an element says about its picture: most say what many before them have said.
    std::map<std::string, Value> origins_;
    /// What the records call each picture that has been stored.
    std::map<std::string, std::string> stored_;
    std::map<std::string, std::vector<SpriteFrame>> sheets_;
};

}
