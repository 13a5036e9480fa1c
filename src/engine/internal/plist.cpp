/*
 * Reads XML property lists through pugixml. Plist loads and checks the whole file and owns the
 * parsed document; the PlistDict values it hands out are light handles into that document. Lookups
 * go through find(), so a missing key becomes a null node, which pugixml lets callers query as if
 * it were empty.
 */
#include "engine/internal/plist.h"

#include <charconv>
#include <cmath>

#include "base/error.h"
#include "engine/files.h"

namespace engine {
namespace {

/// Far beyond any size, speed or time, and far from where arithmetic on it would overflow.
constexpr double kLargestNumber = 1e9;

bool isNamed(pugi::xml_node node, std::string_view name) {
    return name == node.name();
}

}

// In a property list a value is the element right after its key, not a child of it. Of duplicate
// keys the first one wins.
pugi::xml_node PlistDict::find(std::string_view key) const {
    for (const pugi::xml_node entry : node_.children("key")) {
        if (key == entry.text().get()) return entry.next_sibling();
    }
    return {};
}

bool PlistDict::flag(std::string_view key) const {
    return isNamed(find(key), "true");
}

// A key that is present but holds no number is still an error; the fallback only stands in for an
// absent key.
double PlistDict::number(std::string_view key, double fallback) const {
    return has(key) ? numbers(key, 1).front() : fallback;
}

std::vector<double> PlistDict::numbers(std::string_view key, std::size_t count) const {
    constexpr std::string_view kBetween = "{}, \t\r\n";
    std::string_view rest = find(key).text().get();
    std::vector<double> found;
    // Stops at one number more than wanted, which is enough to tell that there are too many. In
    // "{2,4}" the search skips the brace, reads 2, cuts the text to ",4}", then reads 4.
    for (std::size_t start; found.size() <= count && (start = rest.find_first_not_of(kBetween)) != rest.npos;) {
        double value = 0;
        const auto [end, error] = std::from_chars(rest.data() + start, rest.data() + rest.size(), value);
        // The comparison is negated so that NaN, which from_chars accepts, fails as well.
        if (error != std::errc() || !(std::abs(value) <= kLargestNumber)) fail("\"{}\" holds a bad number", key);
        found.push_back(value);
        rest.remove_prefix(static_cast<std::size_t>(end - rest.data()));
    }
    if (found.size() != count) fail("\"{}\" must hold {} number(s)", key, count);
    return found;
}

std::vector<std::pair<std::string, PlistDict>> PlistDict::entries() const {
    std::vector<std::pair<std::string, PlistDict>> all;
    for (const pugi::xml_node key : node_.children("key")) all.emplace_back(key.text().get(), key.next_sibling());
    return all;
}

Plist::Plist(const std::string& path) : path_(path) {
    const std::string bytes = files::readOrFail(path);
    const pugi::xml_parse_result result = document_.load_buffer(bytes.data(), bytes.size());
    if (!result) fail("not well-formed XML at byte {}: {}", result.offset, result.description());
    if (!document_.child("plist").child("dict")) fail("not a property list");
}

PlistDict Plist::root() const {
    return PlistDict(document_.child("plist").child("dict"));
}

std::string Plist::beside(const std::string& name) const {
    if (name.empty() || !files::staysInside(name)) fail("\"{}\" is not the name of a file beside it", name);
    // Without a slash rfind gives npos, and adding 1 wraps it to 0, which leaves the bare name.
    // "ui/a.plist" and "b.png" give "ui/b.png".
    return path_.substr(0, path_.rfind('/') + 1) + name;
}

}
