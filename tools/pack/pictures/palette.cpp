/*
 * Resolves a colour text by looking up its base and then applying its modifiers from left to
 * right. The constructor reads the file's names once into a constant map that copies of a palette
 * share by pointer, while each copy keeps its own bound names. Bound names are searched first, so
 * a binding hides the file's colour of that name. Replacing names inside a longer text uses the
 * same lookup as a single colour, so both accept the same forms.
 */
#include "tools/pack/pictures/palette.h"

#include "tools/pack/formula.h"

#include <cctype>
#include <charconv>

namespace pack {
namespace {

constexpr std::string_view kModifiers = "+-/";
// Shadows lean to violet and lights to candle yellow, as they do by torchlight.
constexpr Color kDarkest{0.04F, 0.02F, 0.07F, 1};
constexpr Color kLightest{1, 0.99F, 0.94F, 1};

// Six digits are shifted up by one byte and given ff as alpha, so "#ffcc00" becomes ffcc00ff and
// unpacks just like the eight-digit form.
Color parseHex(std::string_view text, const Place& place) {
    std::uint32_t bits = 0;
    const char* end = text.data() + text.size();
    const bool hasAlpha = text.size() == 9;
    // from_chars stops at the first character that is no hex digit, so the text is valid only if
    // it stopped at the very end.
    if (!text.starts_with('#') || (text.size() != 7 && !hasAlpha) ||
        std::from_chars(text.data() + 1, end, bits, 16).ptr != end) {
        failAt(place, "\"{}\" is not a colour #rrggbb", text);
    }
    if (!hasAlpha) bits = bits << 8 | 0xff;
    const auto byte = [&](int shift) { return static_cast<std::uint8_t>(bits >> shift); };
    return Color::of({byte(24), byte(16), byte(8), byte(0)});
}

// "+" and "-" keep the alpha, which is put back after the mix. "/" scales it instead, so "/50/50"
// leaves a quarter.
Color modified(Color color, char modifier, float amount) {
    const float alpha = modifier == '/' ? color.a * amount : color.a;
    if (modifier != '/') color = mix(color, modifier == '+' ? kLightest : kDarkest, amount);
    color.a = alpha;
    return color;
}

/// Where the colour that begins at `at` ends.
std::size_t endOfColor(std::string_view text, std::size_t at) {
    // A sign is a modifier only with a digit behind it, so the slash in "$gold/>" is not read as
    // one.
    const auto isModifier = [&] {
        return kModifiers.find(text[at]) != std::string_view::npos && at + 1 < text.size() &&
               std::isdigit(static_cast<unsigned char>(text[at + 1]));
    };
    while (at < text.size() && (isNameCharacter(text[at]) || isModifier())) ++at;
    return at;
}

}

Palette::Palette(const SourceFile& file) {
    // Since "none" is entered first, a line of the file that defines it is refused as a duplicate.
    Colors colors{{"none", {}}};
    for (const Line& line : file.lines()) {
        const auto parts = words(line.text);
        if (parts.size() != 2) failAt(line.place, "expected a name and #rrggbb");
        if (!colors.emplace(parts[0], parseHex(parts[1], line.place)).second) {
            failAt(line.place, "there is already a colour \"{}\"", parts[0]);
        }
    }
    shared_ = std::make_shared<const Colors>(std::move(colors));
}

Color Palette::baseColor(std::string_view name, const Place& place) const {
    if (name.starts_with('#')) return parseHex(name, place);
    if (name.starts_with('$')) name.remove_prefix(1);
    for (const Colors* colors : {&bound_, shared_.get()}) {
        if (const auto found = colors->find(name); found != colors->end()) return found->second;
    }
    failAt(place, "the palette has no colour \"{}\"", name);
}

Color Palette::color(std::string_view text, const Place& place) const {
    auto at = text.find_first_of(kModifiers);
    Color result = baseColor(text.substr(0, at), place);
    // "gold+20/50" is mixed by 0.2 towards the lightest colour, then its alpha is halved. After
    // the last modifier `next` is npos, and substr cuts the length down to what is left.
    while (at != std::string_view::npos) {
        const auto next = text.find_first_of(kModifiers, at + 1);
        const double percent = parseNumber(text.substr(at + 1, next - at - 1), place);
        result = modified(result, text[at], static_cast<float>(percent / 100));
        at = next;
    }
    return result;
}

void Palette::bind(std::string_view name, std::string_view color, const Place& place) {
    if (name.starts_with('$')) name.remove_prefix(1);
    // The colour is resolved now, with the names bound so far, so a later binding does not change
    // it.
    bound_.emplace(name, this->color(color, place));
}

std::string Palette::substitute(std::string_view text, const Place& place) const {
    std::string result;
    // What has been replaced is cut off the front of the text, so the search does not come back to
    // it.
    for (auto at = text.find('$'); at != std::string_view::npos; at = text.find('$')) {
        const std::size_t end = endOfColor(text, at + 1);
        const Color found = color(text.substr(at, end - at), place);
        result.append(text.substr(0, at)).append(found.hex());
        if (found.a < 1) result += fmt::format("{:02x}", found.pixel().a);
        text.remove_prefix(end);
    }
    return result.append(text);
}

}
