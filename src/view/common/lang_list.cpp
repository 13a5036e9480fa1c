/*
 * Shows languages in two columns and marks the chosen ones. Both faces of a cell carry the same
 * name, so a change of selection needs no new labels.
 */
#include "view/common/lang_list.h"

#include "runtime/localization.h"
#include "view/common/tab_list.h"

#include <algorithm>

LIST_select_lang::LIST_select_lang(const engine::Rect& box, Options options)
    : ListOf(box, {.cell = std::move(options.cell), .extent = options.extent, .cols = 2, .isBounc = false}),
      caption_(std::move(options.caption)) {}

int LIST_select_lang::indexOf(std::string_view lang) const {
    // The third of five languages gives 3, and one that is not listed gives 6.
    const auto found = std::ranges::find(items(), lang, &Row::key);
    return static_cast<int>(found - items().begin()) + 1;
}

void LIST_select_lang::onCellInit(UILayout& ui, const Row& lang, int) {
    const std::string name = Localization::getLangName(lang.key());
    for (const char* face : {"selected", "unselected"}) ui.component(face)->addLabel(name, caption_);
    // A cell that is filled anew takes its mark from the list's selection; onCellSelected handles
    // later changes.
    showTabSelected(ui, isSelectedMulti(indexOf(lang.key())));
}

void LIST_select_lang::onCellSelected(UILayout& ui, const Row&, bool selected, bool) {
    showTabSelected(ui, selected);
}
