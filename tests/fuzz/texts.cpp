// The small text formats: configuration text, markup and effect strings.
#include "fuzz.h"
#include "runtime/conf_parser.h"
#include "runtime/ubb.h"
#include "world/clip/effect_string.h"

namespace fuzz {

void configurationText(std::string_view bytes) {
    ConfParser::parse(bytes);
    ConfParser::parse(bytes, ";");
    ConfParser::parse(bytes, "|");
}

void markup(std::string_view bytes) {
    const Ubb::Parsed parsed = Ubb::parse(bytes);
    const Ubb::Style defaultStyle{.size = 20};
    Ubb::Style running = defaultStyle;
    for (const auto& [position, tags] : parsed.tags) {
        Ubb::style(tags, running, defaultStyle);
        Ubb::insert(tags, running);
        Ubb::interval(tags, 0.05);
        Ubb::sleep(tags);
    }
    Ubb::parseClause(bytes);
}

void effectStrings(std::string_view bytes) {
    for (const EffectEntry& entry : parseEffectString(bytes)) {
        const Parameters parameters(entry.parameters);
        for (int position = 1; position <= parameters.count() + 1; ++position) {
            parameters.text(position);
            parameters.number(position);
            parameters.integer(position);
            parameters.easing(position);
        }
    }
}

}
