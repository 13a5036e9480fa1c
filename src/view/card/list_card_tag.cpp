/*
 * Fills a strip of tabs, labels each cell as it is set up and swaps its selected and unselected
 * pictures as the selection moves; tabsFor builds the entries.
 */
#include "view/card/list_card_tag.h"

#include "runtime/localization.h"

#include "view/common/tab_list.h"

void LIST_card_tag::setUp() {
    ListOf::setUp();
    setSelectEnabled(true);
    setTapGroup();
}

void LIST_card_tag::setListener(Callback<void(UILayout& ui, const CardTag& tag, int index)> listener) {
    addTap([listener = std::move(listener)](const Event& tap) { listener(*tap.ui, tap.data, tap.index); });
}

void LIST_card_tag::onCellInit(UILayout& ui, const CardTag& tag, int) {
    labelTab(ui, tag.label);
}

void LIST_card_tag::onCellSelected(UILayout& ui, const CardTag&, bool selected, bool) {
    ui.show("selected", selected);
    ui.show("selected_arrow", selected);
    ui.show("unselected", !selected);
}

std::vector<CardTag> LIST_card_tag::tabsFor(bool inNoSafe, const std::array<const char*, 3>& others) {
    std::vector<CardTag> tabs{{1, getSrcText("信息")}};
    if (inNoSafe) return tabs;
    // The size is read before the push, so the others get 2, 3 and 4 after the first tab's 1.
    for (const char* label : others) tabs.push_back({static_cast<int>(tabs.size()) + 1, getSrcText(label)});
    return tabs;
}
