/*
 * Adds lists, text areas and scrollers to the layout and then passes each to `expose` under the
 * flag's name. The caller builds the list, while the other two are made here from the flag's
 * rectangle.
 */
#include "runtime/localization.h"
#include "ui/scroller.h"
#include "ui/text_area.h"

namespace {

constexpr int kScrollerDepth = 1000;

}

void UILayout::addListOnFlag(const std::string& flagName, const Ref<List>& list) {
    addChild(list, kListDepth);
    expose(flagName, list);
    list->setParentInfo(refOf(this), flagName);
    list->setEmptyText(getSrcText("当前没有内容"));
}

Ref<TextArea> UILayout::createTextAreaOnFlag(const std::string& flagName) {
    const UIFlag& place = flag(flagName);
    // A flag without a style gives the text area a default one.
    const auto area = make<TextArea>(place.rect(), place.labelStyle.value_or(LabelStyle{}));
    addChild(area, kScrollerDepth);
    expose(flagName, area);
    return area;
}

Ref<Scroller> UILayout::createScrollerOnFlag(const std::string& flagName) {
    const auto scroller = make<Scroller>(flag(flagName).rect());
    addChild(scroller, kScrollerDepth);
    expose(flagName, scroller);
    return scroller;
}
