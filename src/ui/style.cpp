#include "ui/style.h"

#include "engine/host.h"
#include "runtime/color_util.h"
#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "runtime/resources.h"

namespace {

template <class T>
void layOver(std::optional<T>& under, const std::optional<T>& over) {
    if (over) under = over;
}

engine::Color configuredColor(const char* id) {
    return ColorUtil::getC4B(CsvParser::getConfig(id).text());
}

}

LabelStyle LabelStyle::with(const LabelStyle& other) const {
    LabelStyle result = *this;
    layOver(result.size, other.size);
    layOver(result.color, other.color);
    layOver(result.align, other.align);
    layOver(result.valign, other.valign);
    layOver(result.wrap, other.wrap);
    layOver(result.outline, other.outline);
    layOver(result.outlineColor, other.outlineColor);
    layOver(result.shadow, other.shadow);
    layOver(result.shadowColor, other.shadowColor);
    layOver(result.offsetX, other.offsetX);
    layOver(result.offsetY, other.offsetY);
    layOver(result.opacity, other.opacity);
    layOver(result.font, other.font);
    layOver(result.lang, other.lang);
    layOver(result.noLocal, other.noLocal);
    layOver(result.fit, other.fit);
    layOver(result.margin, other.margin);
    layOver(result.lineHeight, other.lineHeight);
    return result;
}

namespace Style {

const LabelStyle darkStyle{.color = darkColor, .outlineColor = engine::Color{226, 221, 190}};
const LabelStyle lightStyle{.color = lightColor, .outlineColor = engine::Color{40, 37, 22}};

void init() {
    fontSuit = configuredColor("color_suit");
    fontDust = configuredColor("color_dust");
}

std::string defaultFont() {
    const bool isIos = engine::platform() == engine::Platform::Ios;
    return Localization::languageFont().value_or(isIos ? "Source Han Sans CN Bold" : "fonts/SourceHanSansCN-Bold.otf");
}

TTFStyle getTTFStyle(const LabelStyle& style) {
    TTFStyle completed{
        .size = style.size,
        .color = style.color.value_or(defaultColor),
        .outlineDistance = style.outline.value_or(0),
        .outlineColor = style.outlineColor,
        .shadowDistance = style.shadow.value_or(0),
        .shadowColor = style.shadowColor,
        .align = style.align.value_or(defaultAlign),
        .valign = style.valign,
        .wrap = style.wrap.value_or(false),
        .offsetX = style.offsetX.value_or(0),
        .offsetY = style.offsetY.value_or(0),
        .opacity = style.opacity.value_or(255),
        .fit = style.fit.value_or(Fit::None),
        .margin = style.margin.value_or(0),
        .lineHeight = style.lineHeight,
    };
    if (completed.wrap && !completed.valign) completed.valign = vtop;
    const std::string font = style.font.value_or(defaultFont());
    if (!font.empty()) completed.font = Resources::getFinalRes(font);
    return completed;
}

LabelStyle getFontLang(const std::string& lang) {
    if (lang.empty() || lang == "0") return {};
    return {.font = Localization::getFont(lang), .lang = lang};
}

engine::Color getColorBetween(engine::Color from, engine::Color to, double percent) {
    const auto between = [percent](double start, double end) { return start + (end - start) * percent; };
    return {between(from.r, to.r), between(from.g, to.g), between(from.b, to.b)};
}

engine::Color getRankColor(int rank) {
    constexpr int kRedRanks = 3;
    const double redShare = std::max(0, kRedRanks + 1 - rank) / static_cast<double>(kRedRanks);
    const auto mix = [redShare](double from, double to) { return std::round(from + (to - from) * redShare); };
    return {mix(golden.r, red.r), mix(golden.g, red.g), mix(golden.b, red.b)};
}

engine::Color getPropColor(double preValue, double newValue) {
    if (newValue > preValue) return enableColor;
    return newValue < preValue ? disableColor : font1;
}

engine::Color getQualityColor(int quality) {
    static constexpr std::array<engine::Color, 6> kColors = {
        {{248, 247, 244}, {73, 152, 62}, {73, 87, 187}, {137, 79, 191}, {244, 121, 32}, {170, 33, 22}}};
    return quality >= 0 && quality < std::ssize(kColors) ? kColors[quality] : kColors[0];
}

std::array<double, 4> b2f(engine::Color color) {
    return {color.r / 255.0, color.g / 255.0, color.b / 255.0, color.a / 255.0};
}

}
