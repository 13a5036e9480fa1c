/*
 * Small stateless helpers for the hero screen: feature switches, texts, and shifts of layout parts
 * at run time.
 */
#include "view/hero/hero_screen_common.h"

#include "model/hero/info_hero.h"
#include "model/params/info_params.h"
#include "runtime/localization.h"
#include "ui/alert.h"
#include "ui/ui_layout.h"

namespace HeroScreen {

bool hasSigils() {
    return InfoParams::getValue("sigil") == 1;
}

// The artifact switch counts only together with the one for sigils: "artifact" at 1 with "sigil"
// at 0 still gives false.
bool hasArtifacts() {
    return hasSigils() && InfoParams::getValue("artifact") == 1;
}

void tellArtifactOpensAt(int jobLevel) {
    // Job levels count from 0 and stars from 1, so job level 4 is announced as 5 stars.
    Alert::open(StringUtil::replace(getSrcText("到达{1}星 开放饰物"), jobLevel + 1));
}

std::string numbered(const char* tag, int number) {
    return tag + std::to_string(number);
}

void showGradeWithGrowth(UILayout& ui, const std::string& tag, const InfoHero::Rank& rank, const LabelText& growth,
                         engine::Color growthColor) {
    ui.createLabelGroupOnFlag(tag, {{rank.name, {.size = kGradeSize, .color = rank.color, .noLocal = true}},
                                    " ",
                                    {growth, {.color = growthColor, .noLocal = true}}});
}

void widen(UILayout& ui, Tags tags, double amount) {
    for (const char* tag : tags) {
        // A flag is looked up first and its rectangle changed in place; a component is resized
        // only when no flag has the tag. A negative amount narrows.
        if (const auto place = ui.getFlagByTag(tag)) {
            place->width += amount;
        } else {
            ui.component(tag)->setSize(ui.component(tag)->width + amount, {});
        }
    }
}

void moveRight(UILayout& ui, Tags tags, double amount) {
    for (const char* tag : tags) {
        if (const auto place = ui.getFlagByTag(tag)) {
            place->x += amount;
        } else {
            ui.component(tag)->setPos(ui.component(tag)->x + amount, {});
        }
    }
}

}
