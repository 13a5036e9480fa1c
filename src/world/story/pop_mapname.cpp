#include "world/story/pop_mapname.h"

#include "engine/action.h"
#include "engine/director.h"
#include "runtime/ports/hud.h"
#include "ui/clear_place.h"
#include "ui/layer_config.h"
#include "ui/pop_manager.h"
#include "ui/transition.h"
#include "ui/ui_layout.h"
#include "ui/ui_manager.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace action = engine::action;
using engine::Ease;

namespace POP_mapname {
namespace {

constexpr double kRise = 100;
constexpr double kRiseSeconds = 0.5;
constexpr double kStaySeconds = 1.7;
constexpr double kFadeSeconds = 0.3;
constexpr double kLineSeconds = 2;
/// Between the words and a strip of the HUD above them.
constexpr double kBelowStrip = 10;

Weak<UILayout> instance;

void growLine(const Ref<UIComponent>& line) {
    const auto setShare = [line = line.get()](double share) {
        const double screenWidth = engine::Director::viewSize().width;
        line->setSize(screenWidth * share, {});
        line->setPos((screenWidth - line->width) / 2, {});
    };
    setShare(0);
    line->runAction(action::progress(kLineSeconds, setShare));
}

/// How far the banner rises from where it was built: as far as on every map, but only so far that its words stay
/// below the HUD's strips that they would meet, as a home's top strip, which names the home too. It never sinks below
/// where it rose from, the curtain's title.
double riseClearOfStrips(const engine::Node& banner, const std::vector<Ref<engine::Node>>& words) {
    std::optional<engine::Rect> box;
    for (const auto& word : words) {
        if (!word) continue;
        const engine::Rect shown = word->getScreenBox();
        if (!box) {
            box = shown;
            continue;
        }
        const double left = std::min(box->x, shown.x), bottom = std::min(box->y, shown.y);
        box = engine::Rect(left, bottom, std::max(box->right(), shown.right()) - left,
                           std::max(box->top(), shown.top()) - bottom);
    }
    if (!box) return kRise;
    box->y += kRise - banner.getPosition().y;
    const engine::Rect clear = ClearPlace::broughtDownClearOf(*box, ports::hudArea().strips, {}, kBelowStrip);
    return std::clamp(kRise - (box->y - clear.y), 0.0, kRise);
}

}

void open(const std::string& title, const std::string& subTitle) {
    const auto banner = UIManager::getUI("pop_mapname");
    std::vector<Ref<engine::Node>> words{banner->createLabelOnFlag("flag_title", title, {.noLocal = true})};
    if (!subTitle.empty()) words.push_back(banner->createLabelOnFlag("flag_subtitle", subTitle, {.noLocal = true}));
    banner->setCascadeOpacity(true);
    // The HUD may come into view while the banner rises: its strips are looked at on every step.
    banner->runAction(action::progress(
        kRiseSeconds,
        [shown = banner.get(), words = std::move(words)](double share) {
            shown->setPosition(0, share * riseClearOfStrips(*shown, words));
        },
        Ease::OutSine));
    banner->runAction(action::sequence(
        {action::delay(kStaySeconds), action::fadeOut(kFadeSeconds, Ease::OutSine), action::removeSelf()}));
    growLine(banner->component("line"));
    // The banner lies above the pop-ups' layer, and is only a greeting: it keeps out of the way of one that opens.
    banner->addEnterFrame("under_pop_ups", [shown = banner.get()] { shown->setVisible(PopManager::count() == 0); });
    banner->setVisible(PopManager::count() == 0);
    instance = banner;
    LayerConfig::addToScene(banner, LayerConfig::pop);
    // It rises from where the opening curtain writes the same name: one name lifts off, not a second beneath it.
    Transition::handOverTitle();
}

void close() {
    if (const auto banner = instance.lock()) banner->removeFromParent();
}

}
