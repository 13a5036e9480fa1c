#pragma once

#include "base/error.h"
#include "ui/list.h"
#include "ui/ui_layout.h"

/// A list of `Item`s: the base of every list class.
///
///     class LIST_tavern final : public ListOf<Ref<const Offer>> {
///     public:
///         explicit LIST_tavern(const engine::Rect& box) : ListOf(box, {.cell = "cell_tavern", .extent = 245, .cols =
///         2}) {}
///
///     private:
///         void onCellInit(UILayout& ui, const Item& offer, int) override { ui.createLabelOnFlag("flag_name",
///         offer->name); }
///     };
///
///     list_ = createListOnFlag<LIST_tavern>("flag_list");
///     list_->setTapGroup();
///     list_->useHolder();
///     list_->addTap([this](const auto& tap) { showOffer(tap.data); });
///     list_->setItems(InfoTavern::offers());
///
/// A layout comes from the pool and may still show another item, even one of another list: `onCellInit` sets all that
/// it shows, handlers included. What is built once for a layout stays on it: see `UILayout::widgetOnFlag` and
/// `UILayout::attachment`.
template <class T>
class ListOf : public List {
public:
    using Item = T;

    struct Event : ListEvent {
        Item data;
    };
    using Listener = Callback<void(const Event&)>;

    explicit ListOf(const engine::Rect& box = {}, const ListOptions& options = {}) : List(box, options) {}

    // ---- Items

    const std::vector<Item>& items() const { return items_; }
    /// The item that the list shows under that number; an `Error` if there is none. Changing it redraws nothing.
    Item& getData(int index) { return checkedAt(items_, positionOf(index)); }
    const Item& getData(int index) const { return checkedAt(items_, positionOf(index)); }

    /// Goes to the beginning, or with `keepOffset` stays where it is as far as the new rows reach.
    void setItems(std::vector<Item> items, bool keepOffset = false) {
        removeAll();
        items_ = std::move(items);
        showNewItems(static_cast<int>(items_.size()), keepOffset);
    }
    void addItems(std::vector<Item> more) { showMoreItems(append(std::move(more))); }
    /// With `keepOffset` the new rows get no cells until the next scroll.
    void addRawItems(std::vector<Item> more, bool keepOffset = false) {
        appendRows(append(std::move(more)), keepOffset);
    }

    // ---- Selection

    std::optional<Item> getSelectedItem() const {
        if (!selectedIndex_ || !isShownItem(*selectedIndex_)) return std::nullopt;
        return getData(*selectedIndex_);
    }
    /// Replaces the selected item, and fills its layout again.
    void setSelectedData(Item item) {
        if (!selectedIndex_ || !isShownItem(*selectedIndex_)) return;
        getData(*selectedIndex_) = std::move(item);
        if (const Ref<UILayout> ui = getCellUI(*selectedIndex_)) initItem(*ui, *selectedIndex_);
        showSelected(*selectedIndex_, true);
    }
    void setSelectableCheck(Callback<bool(const Item&)> check) {
        selectableCheck_ = [this, check](int index) { return !check || check(getData(index)); };
    }

    // ---- Events

    /// The selection has already changed when the listener runs.
    void addTap(Listener listener) { listen(kTap, std::move(listener)); }
    void addTouch(Listener listener) { listen(kTouch, std::move(listener)); }
    /// Hears the beginning, the moves and the end of every pick: `state` tells which.
    void addPick(const Listener& listener) {
        for (const auto signal : {kPickBegan, kPickMoved, kPickEnded}) listen(signal, listener);
    }
    /// Like `on`, with the item. An event without one is left out.
    HandlerId listen(Signal<ListEvent> signal, Listener listener) {
        return on(signal, [listener = std::move(listener)](const ListEvent& event) {
            if (event.item.has_value()) listener(typed(event));
        });
    }

    /// The item under a point of the screen, for a list that is the target of a drop.
    std::optional<Event> hitTestCell(engine::Vec2 screen) const {
        const std::optional<int> index = itemOnScreen(screen);
        if (!index) return std::nullopt;
        return typed(eventFor(*index, screen));
    }

protected:
    // ---- What a list class overrides, for each item. `List` has more, for rows of several sizes or layouts.

    virtual void onCellInit(UILayout& /*ui*/, const Item& /*item*/, int /*index*/) {}
    /// `isInit` when the cell has only just been filled.
    virtual void onCellSelected(UILayout& /*ui*/, const Item& /*item*/, bool /*selected*/, bool /*isInit*/) {}
    /// The layout is about to go to the pool.
    virtual void onCellRemove(UILayout& /*ui*/, const Item& /*item*/, int /*index*/) {}
    /// `point` is in the list's coordinates.
    virtual bool checkPickable(UILayout& /*ui*/, const Item& /*item*/, engine::Vec2 /*point*/) { return true; }
    virtual void onCellPicked(UILayout& /*ui*/, const Item& /*item*/, bool /*picked*/) {}

private:
    static Event typed(const ListEvent& event) { return {event, std::any_cast<const Item&>(event.item)}; }
    int positionOf(int index) const { return hiddenItems_ + index - 1; }

    int append(std::vector<Item> more) {
        for (Item& item : more) items_.push_back(std::move(item));
        return static_cast<int>(more.size());
    }

    bool hasItems() const final { return !items_.empty(); }
    std::any copyItem(int index) const final { return getData(index); }
    void eraseItems(int index, int count) final {
        items_.erase(items_.begin() + positionOf(index), items_.begin() + positionOf(index + count));
    }

    // The hooks get a copy, since they may refill the list.
    void initItem(UILayout& ui, int index) final { onCellInit(ui, Item(getData(index)), index); }
    void removeItem(UILayout& ui, int index) final { onCellRemove(ui, Item(getData(index)), index); }
    void selectItem(UILayout& ui, int index, bool selected, bool isInit) final {
        onCellSelected(ui, Item(getData(index)), selected, isInit);
    }
    bool canPickItem(UILayout& ui, int index, engine::Vec2 point) final {
        return checkPickable(ui, Item(getData(index)), point);
    }
    void pickItem(UILayout& ui, const std::any& item, bool picked) final {
        onCellPicked(ui, std::any_cast<const Item&>(item), picked);
    }

    std::vector<Item> items_;
};
