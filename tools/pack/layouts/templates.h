#pragma once

#include "tools/pack/layouts/element.h"

namespace pack::layouts {

/// Holds the templates of all features, and turns the lines of a layout into elements.
class Templates {
public:
    void define(const Statement& definition);
    std::vector<Element> expand(const std::vector<Statement>& lines) const { return expand(lines, 0); }

private:
    struct Template {
        Statement definition;
        /// With their defaults.
        std::map<std::string, std::optional<std::string>> parameters;
    };

    std::vector<Element> expand(const std::vector<Statement>& lines, int depth) const;
    std::vector<Element> expandLine(const Statement& line, int depth) const;
    std::vector<Element> instantiate(const Template& used, const Statement& use, int depth) const;

    std::map<std::string, Template> templates_;
};

}
