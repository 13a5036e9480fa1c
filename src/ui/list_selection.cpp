/*
 * Records which items are selected and has their layouts show it. `setSelectedIndex` serves both
 * modes: a single selection is kept in `selectedIndex_`, while multiple selection goes on to
 * `toggleMulti` and its own set. `toggleMulti` raises no event; `kSelect` comes from a single
 * selection and from `setUnselected`.
 */
#include "ui/list.h"
#include "ui/ui_layout.h"

void List::setSelectEnabled(bool enabled, bool secondTapUnselects) {
    selectEnabled_ = enabled;
    unselectEnabled_ = secondTapUnselects;
    if (!enabled) setUnselected();
}

void List::setMultiSelectEnabled(bool enabled, bool isManual) {
    multiSelectEnabled_ = enabled;
    selectManual_ = isManual;
    multiSelectIndex_.clear();
    if (!enabled) setUnselected();
}

/// An item outside the window shows its state when it gets a cell.
void List::showSelected(int index, bool selected, bool isInit) {
    const Ref<UILayout> ui = getCellUI(index);
    if (ui && isShownItem(index)) selectItem(*ui, index, selected, isInit);
}

void List::setSelectedIndex(std::optional<int> index, std::optional<bool> multiSelected) {
    if (!index) {
        if (!multiSelectEnabled_) setUnselected();
        return;
    }
    const bool inWindow = isShownItem(*index) && getCell(rowOf(*index));
    // An item outside the window is recorded without this check, and without an event.
    if (inWindow && selectableCheck_ && !selectableCheck_(*index)) return;
    if (multiSelectEnabled_) return toggleMulti(*index, multiSelected);
    if (inWindow && index == selectedIndex_) {
        if (unselectEnabled_) setUnselected();
        return;
    }

    if (selectedIndex_) showSelected(*selectedIndex_, false);
    selectedIndex_ = index;
    if (!inWindow) return;
    // Built before the hook runs, since the hook may refill the list.
    const ListEvent event = eventFor(*index);
    showSelected(*index, true);
    raiseEvent(kSelect, event);
}

void List::setUnselected() {
    if (selectedIndex_) showSelected(*selectedIndex_, false);
    selectedIndex_.reset();
    if (multiSelectEnabled_) multiSelectIndex_.clear();
    // This event carries no item, so listeners added through `ListOf::listen` do not hear it.
    raiseEvent(kSelect, ListEvent{});
}

void List::toggleMulti(int index, std::optional<bool> selected) {
    if (selected.value_or(!isSelectedMulti(index))) {
        multiSelectIndex_.insert(index);
    } else {
        multiSelectIndex_.erase(index);
    }
    showSelected(index, isSelectedMulti(index));
}

void List::setSelectedMulti(const std::vector<int>& indices) {
    setUnselectedMulti();
    // Without a second argument this toggles, so in multiple selection an index given twice ends
    // up unselected.
    for (const int index : indices) setSelectedIndex(index);
}

void List::setUnselectedMulti() {
    for (const int index : getSelectedMulti()) toggleMulti(index, false);
}
