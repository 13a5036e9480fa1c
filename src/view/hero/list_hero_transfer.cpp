/*
 * Fills hero cells with a summary, the level against the job's cap, and an optional mark. The
 * graded variant runs the same filling first and then adds a line for each main attribute.
 */
#include "view/hero/list_hero_transfer.h"

#include "model/hero/info_hero.h"
#include "view/hero/hero_display.h"
#include "view/hero/hero_screen_common.h"

LIST_hero_transfer::LIST_hero_transfer(const engine::Rect& box, std::string cell, double extent)
    : ListOf(box, {.cell = std::move(cell), .extent = extent, .cols = 2, .topSpace = 5, .bottomSpace = 5}) {
    setSelectEnabled(true);
}

// The cap comes from "lv_max" of the hero's present job, and reaching it is enough: with a cap of
// 40, level 40 is at the cap and 39 is not.
bool LIST_hero_transfer::isAtJobCap(const proto::heroInfo& hero) {
    return hero.level >= InfoHero::getJob(hero).integer("lv_max");
}

void LIST_hero_transfer::showLevel(UILayout& ui, const proto::heroInfo& hero) {
    const InfoHero::Progress progress = InfoHero::getExp(hero);
    const LabelStyle style{.color = isAtJobCap(hero) ? Style::green : Style::red};
    ui.replaceLabelGroupOnFlag("flag_level", {{progress.shownLevel, style}, progress.shownJobMax},
                               {.align = Style::center, .valign = Style::vcenter});
}

void LIST_hero_transfer::onCellInit(UILayout& ui, const Item& hero, int) {
    HeroDisplay::showSummary(ui, hero);
    showLevel(ui, *hero);
    ui.component("mark")->setDepth(UILayout::kLabelDepth);
    // Without a mark function the mark stays hidden. The function is asked only while a cell is
    // being filled, which is why it has to be set before the items.
    ui.show("mark", markFunc_ && markFunc_(*hero));
    ui.hide("selected");
}

void LIST_hero_transfer::onCellSelected(UILayout& ui, const Item&, bool selected, bool) {
    ui.show("selected", selected);
}

void LIST_hero_transfer_attr::onCellInit(UILayout& ui, const Item& hero, int index) {
    LIST_hero_transfer::onCellInit(ui, hero, index);
    // The flags count from 1 in the order of kMainAttributes, so the first attribute's grade goes
    // to "flag_attr_rank_1".
    for (int number = 1; const std::string_view attr : InfoHero::kMainAttributes) {
        const InfoHero::Rank rank = InfoHero::getAttrRank(*hero, attr);
        ui.createLabelOnFlag(HeroScreen::numbered("flag_attr_rank_", number++), rank.name, {.color = rank.color});
    }
}
