// The small text formats: configuration text, markup and effect strings.
#include "fuzz.h"
#include "runtime/conf_parser.h"
#include "runtime/string_util.h"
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
    // Lives outside the loop, so whatever one group of tags changes in it is still there for the
    // next, while `defaultStyle` stays fixed.
    Ubb::Style running = defaultStyle;
    for (const auto& [position, tags] : parsed.tags) {
        Ubb::style(tags, running, defaultStyle);
        Ubb::insert(tags, running);
        Ubb::interval(tags, 0.05);
        Ubb::sleep(tags);
    }
    Ubb::parseClause(bytes);

    // Players name themselves too: their names go into templates, and may hold tags of their own.
    const std::string name(bytes);
    // The value put in may itself contain "{name}", so the replacement can look like another tag
    // to replace.
    StringUtil::replaceTag("{name} greets {name}", {{"name", name}});
    const StringUtil::TagTransform echo = [](const std::string& value, bool, const std::string& tag) {
        // Tags of even length answer with a tag again: "ab" with value "123456789" gives
        // "{ab}12345678". Odd ones such as "abc" give no value. The cut at 8 bytes bounds what
        // each answer adds.
        return tag.size() % 2 == 0 ? std::optional("{" + tag + "}" + value.substr(0, 8)) : std::nullopt;
    };
    StringUtil::replaceTag(bytes, echo, {{"name", name}});
    StringUtil::replace(bytes, name, name);
    StringUtil::replaceArr(bytes, name);
}

void effectStrings(std::string_view bytes) {
    for (const EffectEntry& entry : parseEffectString(bytes)) {
        const Parameters parameters(entry.parameters);
        // Positions count from 1 and run one past the end: two parameters are read at 1, 2 and 3,
        // and an empty list still at 1.
        for (int position = 1; position <= parameters.count() + 1; ++position) {
            parameters.text(position);
            parameters.number(position);
            parameters.integer(position);
            parameters.easing(position);
        }
    }
}

}
