#pragma once

#include "base/callback.h"
#include "base/ref.h"
#include "engine/color.h"
#include "engine/easing.h"

#include <array>
#include <optional>
#include <string>

namespace engine {
class Node;
class Sprite;
}
class UILayout;

namespace Style {

/// The last two are for label groups: lines aligned inside a block that is itself centred.
enum class Align : std::uint8_t { left, center, right, left_in_center, right_in_center };
enum class VAlign : std::uint8_t { vtop, vcenter, vbottom };
using enum Align;
using enum VAlign;

inline constexpr Align defaultAlign = center;

/// Whether a text that is too large for its box is drawn smaller. `Width` leaves a wrapped text alone, so that a screen
/// may grow around it; `Box` also shrinks a wrapped text to the box's height, and until it cuts no word across lines.
enum class Fit : std::uint8_t { None, Width, Box };

}

/// How a label looks. What is absent comes from the flag's own style, and then from the defaults:
/// `{.size = 18, .color = Style::golden, .align = Style::left}`.
struct LabelStyle {
    std::optional<double> size;
    std::optional<engine::Color> color;
    std::optional<Style::Align> align;
    std::optional<Style::VAlign> valign;
    std::optional<bool> wrap;
    std::optional<double> outline;
    std::optional<engine::Color> outlineColor;
    std::optional<double> shadow;
    std::optional<engine::Color> shadowColor;
    std::optional<double> offsetX;
    /// Positive moves the text down.
    std::optional<double> offsetY;
    std::optional<double> opacity;
    /// "" asks for the text facility's own font.
    std::optional<std::string> font;
    /// The language that the text was written in.
    std::optional<std::string> lang;
    /// The text is shown without translation.
    std::optional<bool> noLocal;
    std::optional<Style::Fit> fit;
    /// What a fitted text keeps clear at either side of its box.
    std::optional<double> margin;
    /// From one line's top to the next one's; absent, it follows the font and its size.
    std::optional<double> lineHeight;

    /// This style with all that `other` states laid over it.
    LabelStyle with(const LabelStyle& other) const;
};

/// A completed style, as the label maker draws it.
struct TTFStyle {
    std::optional<std::string> font;
    std::optional<double> size;
    engine::Color color;
    double outlineDistance = 0;
    std::optional<engine::Color> outlineColor;
    double shadowDistance = 0;
    std::optional<engine::Color> shadowColor;
    Style::Align align = Style::defaultAlign;
    std::optional<Style::VAlign> valign;
    bool wrap = false;
    double offsetX = 0;
    double offsetY = 0;
    double opacity = 255;
    Style::Fit fit = Style::Fit::None;
    double margin = 0;
    std::optional<double> lineHeight;
};

/// The colours that all screens share, and the small animations that they put on their nodes.
namespace Style {

inline constexpr engine::Color blue{28, 127, 192};
inline constexpr engine::Color green{0, 219, 65};
inline constexpr engine::Color deepGreen{27, 100, 40};
inline constexpr engine::Color yellow{248, 228, 0};
inline constexpr engine::Color orange{255, 151, 15};
inline constexpr engine::Color gold{254, 174, 14};
inline constexpr engine::Color red{220, 0, 0};
inline constexpr engine::Color purple{182, 29, 162};
inline constexpr engine::Color white{255, 255, 255};
inline constexpr engine::Color black{0, 0, 0};
inline constexpr engine::Color nearBlack{44, 40, 39};
inline constexpr engine::Color pureRed{255, 0, 0};
inline constexpr engine::Color weakRed{255, 118, 118};
inline constexpr engine::Color deepBlue{37, 66, 119};
inline constexpr engine::Color mana{106, 172, 239};
inline constexpr engine::Color manaCost{71, 140, 210};
inline constexpr engine::Color colorDisabled{192, 192, 192};
inline constexpr engine::Color golden{238, 199, 111};
/// `golden` as the markup writes it.
inline constexpr const char* goldenStr = "238,199,111";
inline constexpr engine::Color gray{128, 128, 128};
/// A value that rose, and one that fell.
inline constexpr engine::Color enableColor{146, 172, 71};
inline constexpr engine::Color disableColor{185, 57, 57};
inline constexpr engine::Color darkColor{43, 21, 0};
inline constexpr engine::Color lightColor{230, 223, 207};
inline constexpr engine::Color redColor{157, 21, 21};
inline constexpr engine::Color bar1{255, 168, 0};
/// Secondary texts; names and titles; all other texts.
inline constexpr engine::Color font1{154, 136, 114};
inline constexpr engine::Color font2{255, 199, 132};
inline constexpr engine::Color font3{247, 212, 188};
inline constexpr engine::Color fontMagic{42, 180, 193};
inline constexpr engine::Color fontEnhance{228, 124, 22};
inline constexpr engine::Color fontGem{125, 231, 241};
inline constexpr engine::Color fontIllusion{135, 0, 255};
inline constexpr engine::Color fontSuitLevel{0, 192, 0};
inline constexpr engine::Color fontDustAttr = font2;
inline constexpr engine::Color dustDisabled{142, 137, 131, 150};
inline constexpr engine::Color excellentColor{215, 126, 44};
inline constexpr engine::Color defaultColor = white;
/// `init` takes these two from the sheet "config".
inline engine::Color fontSuit{255, 192, 0};
inline engine::Color fontDust{254, 0, 127};

extern const LabelStyle darkStyle;
extern const LabelStyle lightStyle;

void init();

/// The platform's usual font, until a language names another.
std::string defaultFont();

TTFStyle getTTFStyle(const LabelStyle& style = {});
/// Draws a text in the font of the language that it was entered in. An empty `lang` gives an empty style.
LabelStyle getFontLang(const std::string& lang);

/// From `from` at 0 to `to` at 1, opaque.
engine::Color getColorBetween(engine::Color from, engine::Color to, double percent);
/// A ranking's number: rank 1 red, 2 and 3 between, golden from 4 on.
engine::Color getRankColor(int rank);
engine::Color getPropColor(double preValue, double newValue);
engine::Color getQualityColor(int quality);
/// Red, green, blue and alpha from 0 to 1.
std::array<double, 4> b2f(engine::Color color);

// ---- Effects. Times are in seconds. The endless ones run until the node's actions are stopped.

struct Shining {
    double min = 64;
    double max = 255;
    double time = 0.3;
    /// The rest at the brightest, the wait before the first fade, and the rest at the dimmest.
    double interval = 0;
    double start = 0;
    double upInterval = 0;
    /// Towards `min`, and towards `max`.
    engine::Ease upEasing = engine::Ease::Linear;
    engine::Ease downEasing = engine::Ease::Linear;
};

/// An endless pulse of the opacity.
void makeShining(const Ref<engine::Node>& node, const Shining& shining = {});
/// A jelly hop, repeated every `interval` unless `isOnce`.
void makePuyo(const Ref<engine::Node>& node, double interval = 1, double baseScale = 1, bool isOnce = false);
void beat(const Ref<engine::Node>& node, double scale = 2, double time = 0.05, Callback<void()> onComplete = {});
void makeBeat(const Ref<engine::Node>& node, double scale = 1.5, double time = 0.5);
/// One small hop that lands on `initY`.
void beatup(const Ref<engine::Node>& node, double initY, Callback<void()> onComplete = {});
void turnAround(const Ref<engine::Node>& node, double time = 1, bool isAnti = false);
void makeFloat(const Ref<engine::Node>& node, double distance = 5, double time = 1);
/// A shake that dies out after `time` and puts the node back. It runs on the frame loop.
void makeShock(const Ref<engine::Node>& node, double scope = 10, double time = 0);
/// Shows or hides a panel with a short fade and slide.
void switchEffect(const Ref<engine::Node>& ui, bool isShow, Callback<void()> onComplete = {});

struct Lettering {
    /// The tags of the components whose pictures fill the letters and their glow.
    std::string fontColor;
    std::string blurColor;
    double resolution = 150;
    double blurRadius = 10;
    int sampleNum = 10;
    bool noClearOutline = false;
    std::optional<std::string> customText;
};

/// Turns the labels on the flags `uiName`, `uiName` + "_border" (if any) and `uiName` + "_glow" into gradient title
/// lettering. Returns the glow, or nothing for an empty text.
Ref<engine::Sprite> makeFont(UILayout& ui, const std::string& uiName, const Lettering& lettering);

}
