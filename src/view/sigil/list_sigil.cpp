/*
 * Draws affix rows as text over a coloured bar. The drawing is in the static `showAffix`, so other
 * lists can use it on their own layouts.
 */
#include "view/sigil/list_sigil.h"

#include "model/hero/info_hero.h"

#include <algorithm>

namespace {

constexpr double kBarOpacity = 150;
constexpr double kRowHeight = 60;

}

LIST_sigil::LIST_sigil(const engine::Rect& box)
    : ListOf(box, {.cell = "cell_sigil_attr", .extent = kRowHeight, .isBounc = false, .noEmptyText = true}) {}

void LIST_sigil::showAffix(UILayout& ui, const InfoEquip::AffixLine& affix) {
    const double most = InfoEquip::getAffixMinMax(affix.equipLevel, affix.data.id()).max;
    ui.createUbbOnFlag("flag_desc", affix.desc, {}, true);
    ui.show("bar_bg", true);
    ui.show("bar", true);
    ui.createBarByTag("bar").component->setOpacity(kBarOpacity);
    ui.setBarColorByTag("bar", InfoHero::getQualityColor(affix.data.integer("quality")));
    // A value of 30 where 120 is the most fills a quarter. A missing value leaves the bar empty
    // and one above the most fills it; a most of 0 also gives a full bar, which avoids dividing by
    // zero.
    ui.setBarProgressByTag("bar", most != 0 ? std::clamp(affix.value.value_or(0) / most, 0.0, 1.0) : 1);
}

void LIST_sigil::onCellInit(UILayout& ui, const Item& affix, int) {
    // The layout is also the sigil detail's heading row, whose rule and heading text an affix bar does not show.
    ui.show("rule", false);
    ui.createLabelOnFlag("flag_attr", "");
    showAffix(ui, affix);
}
