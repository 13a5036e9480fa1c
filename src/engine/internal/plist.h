#pragma once

#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

/// A dictionary of a `Plist`, which must outlive it. A missing key reads as the fallback; a malformed value is an
/// `Error`.
class PlistDict {
public:
    explicit PlistDict(pugi::xml_node node) : node_(node) {}

    bool has(std::string_view key) const { return !find(key).empty(); }
    PlistDict dict(std::string_view key) const { return PlistDict(find(key)); }
    std::string text(std::string_view key) const { return find(key).text().get(); }
    bool flag(std::string_view key) const;
    double number(std::string_view key, double fallback = 0) const;

    /// The `count` numbers of a text like "{{2,4},{32,32}}". Here a missing key is an `Error` too.
    std::vector<double> numbers(std::string_view key, std::size_t count) const;

    /// For a dictionary of dictionaries.
    std::vector<std::pair<std::string, PlistDict>> entries() const;

private:
    pugi::xml_node find(std::string_view key) const;

    pugi::xml_node node_;
};

/// An XML property list whose top is a dictionary. Any other file is an `Error`.
class Plist {
public:
    explicit Plist(const std::string& path);

    PlistDict root() const;

    /// The path of a file that this one names. A name that leads out of its folder is an `Error`.
    std::string beside(const std::string& name) const;

private:
    std::string path_;
    pugi::xml_document document_;
};

}
