#include "world/story/pop_mapname.h"

#include "engine/action.h"
#include "engine/director.h"
#include "ui/layer_config.h"
#include "ui/pop_manager.h"
#include "ui/transition.h"
#include "ui/ui_layout.h"
#include "ui/ui_manager.h"

namespace action = engine::action;
using engine::Ease;

namespace POP_mapname {
namespace {

constexpr double kRise = 100;
constexpr double kRiseSeconds = 0.5;
constexpr double kStaySeconds = 1.7;
constexpr double kFadeSeconds = 0.3;
constexpr double kLineSeconds = 2;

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

}

void open(const std::string& title, const std::string& subTitle) {
    const auto banner = UIManager::getUI("pop_mapname");
    banner->createLabelOnFlag("flag_title", title, {.noLocal = true});
    if (!subTitle.empty()) banner->createLabelOnFlag("flag_subtitle", subTitle, {.noLocal = true});
    banner->setCascadeOpacity(true);
    banner->runAction(action::moveTo(kRiseSeconds, {0, kRise}, Ease::OutSine));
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
