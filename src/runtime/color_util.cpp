/*
 * Converts between "r,g,b" texts and engine colours, and looks up the colour of a quality.
 */
#include "runtime/color_util.h"

#include "runtime/csv_parser.h"
#include "runtime/string_util.h"

namespace ColorUtil {

engine::Color getC3B(std::string_view text) {
    return getC4B(text);
}

engine::Color getC4B(std::string_view text, int opacity) {
    auto parts = StringUtil::splitViews(text, ",");
    // Pads missing parts with empty texts, which read as 0, and drops those after the third:
    // "238,199" gives blue 0.
    parts.resize(3);
    const auto channel = [&](std::size_t index) { return toNumber(parts[index]).value_or(0); };
    return engine::Color(channel(0), channel(1), channel(2), opacity);
}

std::string getUbb(engine::Color color) {
    return fmt::format("{},{},{}", color.r, color.g, color.b);
}

engine::Color ofQuality(int quality) {
    // A missing sheet is treated like a missing row, so both end in white.
    const Row row = CsvParser::hasSheet("hero_quality") ? CsvParser::findCsvData("hero_quality", quality) : Row();
    return row && row.isSet("color") ? getC3B(row.text("color")) : engine::kWhite;
}

}
