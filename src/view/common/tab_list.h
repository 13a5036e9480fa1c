#pragma once

#include "ui/list_of.h"

#include <string>
#include <vector>

/// Shows a tab's layout as on or off, by its components "bg", "bg_selected", "selected" and "unselected".
void showTabSelected(UILayout& ui, bool selected);
/// Writes the caption on its components "selected" and "unselected".
void labelTab(UILayout& ui, const std::string& caption);

/// A tab bar, of which one tab is selected.
///
///     tabs_ = createListOnFlag<TabList<Page>>("flag_tabs", TabList<Page>::Options{
///         .cellName = "cell_ware_tab", .cellSpace = 119, .onSelect = ..., .onCellInit = ..., .datas = pages()});
///     tabs_->setSelectedIndex(1);
template <class Tab>
class TabList final : public ListOf<Tab> {
public:
    struct Options {
        std::string cellName;
        double cellSpace = 0;
        /// Runs whenever the selected tab is shown, so also when its cell is built again.
        Callback<void(UILayout& ui, const Tab& tab, int index)> onSelect;
        Callback<void(UILayout& ui, const Tab& tab)> onCellInit;
        std::vector<Tab> datas;
        ListDirection direction = ListDirection::DIRECTION_VERTICAL;
        /// When given, each tab's extent along the bar, in place of `cellSpace`.
        Callback<double(const Tab& tab)> extentOf;
    };

    TabList(const engine::Rect& box, Options options)
        : ListOf<Tab>(box, {.cell = options.cellName,
                            .extent = options.cellSpace,
                            .direction = options.direction,
                            .isBounc = false}),
          options_(std::move(options)) {}

private:
    engine::Size getCellSize(int row) override {
        const engine::Size size = ListOf<Tab>::getCellSize(row);
        if (!options_.extentOf) return size;
        const double extent = options_.extentOf(this->getData(row));
        return this->direction == ListDirection::DIRECTION_VERTICAL ? engine::Size(size.width, extent)
                                                                    : engine::Size(extent, size.height);
    }

    void setUp() override {
        ListOf<Tab>::setUp();
        this->setSelectEnabled(true);
        if (!options_.datas.empty()) this->setItems(std::move(options_.datas));
    }

    void onCellInit(UILayout& ui, const Tab& tab, int) override {
        options_.onCellInit(ui, tab);
        showTabSelected(ui, false);
    }

    void onCellSelected(UILayout& ui, const Tab& tab, bool selected, bool) override {
        showTabSelected(ui, selected);
        if (selected) options_.onSelect(ui, tab, this->getSelectedIndex().value_or(0));
    }

    Options options_;
};
