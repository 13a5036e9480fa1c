/*
 * Keeps the colours and arts that layouts name, and turns the pictures that elements ask for into
 * files or places on sprite sheets. use() looks for a record made earlier; if there is none,
 * makeOrigin() describes the frames, names the picture by a digest of its recipe and lets store()
 * find a place for it. Sheets are only collected meanwhile, so writeSheets() has to run after the
 * last use().
 */
#include "tools/pack/layouts/theme.h"

#include "base/md5.h"
#include "tools/pack/pack.h"
#include "tools/pack/pictures/studio.h"

#include <algorithm>

namespace pack::layouts {
namespace {

/// A plain picture with a longer side gets a file of its own instead of a place on a sheet.
constexpr int kLargestOnSheet = 128;
constexpr size_t kDigestLength = 8;

// The numbers go into the records as `scale`, so their order must stay.
enum Slicing { kPlain, kStretchesDown, kStretchesAcross, kStretchesBothWays };

// The tint is added to the recipe too, since the picture's name is made from that: without it, two
// tints of one picture would share a name and be stored as one.
Picture tinted(Picture picture, Color tint) {
    picture.recipe += fmt::format(" times {} {}", tint.hex(), tint.a);
    // Takes a copy of the former `draw` before it is replaced. The pixels are multiplied only when
    // the picture is drawn.
    picture.draw = [draw = picture.draw, tint] {
        engine::Image image = draw();
        for (engine::Pixel& pixel : image.pixels()) {
            const Color own = Color::of(pixel);
            pixel = Color{own.r * tint.r, own.g * tint.g, own.b * tint.b, own.a * tint.a}.pixel();
        }
        return image;
    };
    return picture;
}

Size parseCaps(const std::string& text, const Place& place) {
    const auto caps = split(text, ",");
    if (caps.empty() || caps.size() > 2) failAt(place, "write slice=N or slice=sides,ends");
    // With a single number, front() and back() are the same, so slice=12 means 12 for the sides
    // and the ends alike.
    return {parseInteger(caps.front(), place), parseInteger(caps.back(), place)};
}

// A picture of 64x40 with caps of 20,12 gets scale 3 and the params `20^44^12^28`: where the
// stretched part begins and ends, first across and then down. With caps of 20,0 it gets scale 2
// and only `20^44`. The caps of two opposite sides must leave at least one pixel between them.
void addSlicing(Value& origin, Size caps, Size picture, const Place& place) {
    if (2 * caps.width >= picture.width || 2 * caps.height >= picture.height) {
        failAt(place, "the slices leave nothing of a picture of {}x{} to stretch", picture.width, picture.height);
    }
    const std::string across = fmt::format("{}^{}", caps.width, picture.width - caps.width);
    const std::string down = fmt::format("{}^{}", caps.height, picture.height - caps.height);
    const Slicing slicing = caps.height == 0 ? kStretchesAcross : caps.width == 0 ? kStretchesDown : kStretchesBothWays;
    origin.set("scale", static_cast<int>(slicing));
    origin.set("params", slicing == kStretchesAcross ? across : slicing == kStretchesDown ? down : across + "^" + down);
}

}

void Theme::defineColor(const Statement& definition) {
    if (definition.words.size() != 3) failAt(definition.place, "write \"color name #rrggbb\"");
    if (!colors_.emplace(definition.words[1], pack_.studio().color(definition.words[2], definition.place)).second) {
        failAt(definition.place, "there is already a colour \"{}\"", definition.words[1]);
    }
}

// The lines below the definition are joined to it, so a long description can run over several
// lines. The first colon ends the options; a later one belongs to the description.
void Theme::defineArt(const Statement& definition) {
    std::string line = fmt::format("{}", fmt::join(definition.words, " "));
    for (const Statement& more : definition.children) line += fmt::format(" {}", fmt::join(more.words, " "));
    const size_t colon = std::min(line.find(':'), line.size());
    const auto head = words(line.substr(0, colon));

    Art art{.place = definition.place, .description = line.substr(std::min(colon + 1, line.size()))};
    for (size_t i = 2; i < head.size(); ++i) {
        const Option option = parseOption(head[i]);
        if (option.name == "slice") {
            art.caps = parseCaps(option.value, art.place);
        } else if (option.name == "frames") {
            art.frames = split(option.value, ",");
        } else {
            failAt(art.place, "unknown option \"{}\" before the colon", option.name);
        }
    }
    // Exactly one of the two must be there, a description or frames.
    if (head.size() < 2 || art.description.empty() == art.frames.empty()) {
        failAt(art.place, "write \"art name: description\" or \"art name frames=a,b\"");
    }
    if (const auto [first, added] = arts_.emplace(head[1], art); !added) {
        failAt(art.place, "there is already an art \"{}\" at {}", head[1], first->second.place.text());
    }
}

Color Theme::color(const std::string& name, const Place& place) const {
    const auto found = colors_.find(name);
    return found == colors_.end() ? pack_.studio().color(name, place) : found->second;
}

const Theme::Art& Theme::named(const std::string& name, const Place& place) const {
    const auto found = arts_.find(name);
    if (found == arts_.end()) failAt(place, "there is no art \"{}\"", name);
    return found->second;
}

// A `pic` that is not a name is itself a description, and errors in it are reported at the
// element. Frames are looked up at the use and not at the definition, so an art may name frames
// that are defined after it.
std::vector<Theme::Art> Theme::framesOf(const Element& element) const {
    const std::string pic = element.text("pic");
    if (pic.empty()) failAt(element.place, "a picture needs pic=...");
    if (!isName(pic)) return {Art{.place = element.place, .description = pic}};
    const Art& art = named(pic, element.place);
    if (art.frames.empty()) return {art};
    std::vector<Art> frames;
    for (const std::string& frame : art.frames) frames.push_back(named(frame, art.place));
    return frames;
}

Picture Theme::describe(const Art& art, const Element& element, std::optional<Size> size) const {
    // The picture's own size gives way to the one that is asked for.
    const std::string sized = size ? fmt::format(" size={}x{}", size->width, size->height) : "";
    std::string description = art.description;
    if (const size_t own = description.find(" size="); size && own != std::string::npos) {
        // Erases up to the next space, or to the end if there is none. ` gear size=32x32 glow`
        // asked for at 64x64 becomes ` gear glow size=64x64`.
        description.erase(own, description.find(' ', own + 1) - own);
    }
    const Picture picture = pack_.studio().picture(description + sized, art.place);
    // The opacity is drawn into the picture, except for an element that starts unseen. An opacity
    // of 51 multiplies the tint's alpha by 0.2.
    const bool faded = element.has("opacity") && !element.startsUnseen();
    if (!element.has("tint") && !faded) return picture;
    Color tint = color(element.text("tint", "white"), element.place);
    if (faded) tint.a *= static_cast<float>(element.number("opacity") / 255);
    return tinted(picture, tint);
}

// The first frame speaks for all of them.
Size Theme::naturalSize(const Element& element) const {
    return describe(framesOf(element).front(), element, {}).size;
}

const Value& Theme::use(const Element& element, Size size, const std::string& feature) {
    const auto arts = framesOf(element);
    // A sliced picture is stretched from one drawing, so its size is left out of the key and uses
    // of different sizes share a record.
    const Size drawn = arts.front().caps ? Size{} : size;
    Value& origin = origins_[fmt::format("{} {} {} {} {}x{}", arts.front().place.file, element.text("pic"),
                                         element.text("tint"), element.text("opacity"), drawn.width, drawn.height)];
    // A null value marks a key that is new. If makeOrigin() throws, it stays null, and the next
    // use tries again.
    if (origin.isNull()) origin = makeOrigin(element, arts, size, feature);
    return origin;
}

// Frames are drawn at `size`, or at their own size if the picture is sliced, and their joined
// recipes give the name. Equal recipes under one `pic` name are therefore stored once, on the
// sheet of the feature that came first. `multi` is `1^3` for three frames and `0` for a single
// picture.
Value Theme::makeOrigin(const Element& element, const std::vector<Art>& arts, Size size, const std::string& feature) {
    const auto caps = arts.front().caps;
    if (!caps && std::min(size.width, size.height) < 1) failAt(element.place, "this picture has no room");

    std::vector<Picture> frames;
    std::string recipe;
    for (const Art& art : arts) {
        frames.push_back(describe(art, element, caps ? std::nullopt : std::optional(size)));
        recipe += frames.back().recipe;
    }
    const std::string pic = element.text("pic");
    const std::string name = fmt::format("{}_{}", isName(pic) ? pic : "pic", Md5::hex(recipe).substr(0, kDigestLength));
    if (!stored_.contains(name))
        stored_[name] = store(name, frames, caps ? "theme" : feature + "_layouts", element.place);

    Value origin = Value::object({{"pic", stored_[name]},
                                  {"multi", frames.size() > 1 ? fmt::format("1^{}", frames.size()) : "0"},
                                  {"scale", static_cast<int>(kPlain)}});
    if (caps) addSlicing(origin, *caps, frames.front().size, arts.front().place);
    return origin;
}

std::string Theme::store(const std::string& name, const std::vector<Picture>& frames, const std::string& sheet,
                         const Place& place) {
    // An animation gets a sheet to itself, and its record names that sheet instead of a single
    // sprite.
    if (frames.size() > 1) {
        for (size_t i = 0; i < frames.size(); ++i) {
            sheets_[name].push_back({fmt::format("{}_frame_{}", name, i), frames[i], place});
        }
        return name;
    }
    const Picture& picture = frames.front();
    // A longer side of 128 still goes on a sheet. Sliced pictures stay on the theme's sheet
    // whatever their size.
    if (sheet != "theme" && std::max(picture.size.width, picture.size.height) > kLargestOnSheet) {
        writePicture(pack_, "res/ui/" + name + ".png", picture, place);
        return name + ".png";
    }
    sheets_[sheet].push_back({name, picture, place});
    return sheet + "@" + name;
}

void Theme::writeSheets() {
    // A sheet comes into being with its first frame, so front() exists.
    for (const auto& [name, frames] : sheets_) {
        writeSpriteSheet(pack_, "res/ui/" + name + "_texture.png", "res/ui/" + name + "_sprites.plist", frames,
                         frames.front().place);
    }
}

}
