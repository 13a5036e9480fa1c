/*
 * Keeps a running sum of row lengths and uses it to find the rows inside the window, so that only
 * those hold cells. Adding items extends the sums; an update of the visible range then returns
 * cells that left the window to the pool and fills new ones through the item hooks. Those hooks
 * may change the list while it is being updated, so the code works on copies and checks the cell
 * or item number again after a call. The sums have one entry more than there are rows, and the
 * steps that read them, the cell map and the item count depend on their order.
 */
#include "ui/list.h"

#include "base/error.h"
#include "ui/list_cell.h"
#include "ui/ui_layout.h"

#include <algorithm>
#include <cmath>

using engine::Vec2;

List::List(const engine::Rect& box, const ListOptions& options)
    : FrameTasks(static_cast<Node&>(*this)), direction(options.direction), centreShort(options.centreShort), rect(box),
      topSpace(options.topSpace), bottomSpace(options.bottomSpace), cellName(options.cell),
      noEmptyText(options.noEmptyText), isBounc(options.isBounc), clips_(!options.noClipping), view_(make<Node>()),
      askedTopSpace_(options.topSpace), askedBottomSpace_(options.bottomSpace) {
    if (direction != DIRECTION_VERTICAL && direction != DIRECTION_HORIZONTAL) fail("List:ctor() - invalid direction");
    // A vertical list of 300 by 800 with an extent of 120 gets rows of 300 by 120.
    cellSize = isVertical() ? engine::Size(box.width, options.extent) : engine::Size(options.extent, box.height);
    setCols(options.cols, options.leftSpace, options.rightSpace);
    setRect(box);
}

List::~List() = default;

void List::setUp() {
    RectClip::setUp();
    setCascade(true);
    view_->setCascade(true);
    addChild(view_);
    setTouchHandler([this](const engine::Touch& touch) {
        using enum engine::TouchPhase;
        return onTouch(touch.phase == Cancelled ? Ended : touch.phase, touch.position);
    });
}

void List::onCleanup() {
    removeAllEventListeners();
    // These callbacks are not event listeners, so the call above leaves them. Emptied here, they
    // no longer keep alive what they captured.
    pickCallback_ = {};
    selectableCheck_ = {};
}

void List::drawTree(engine::Renderer& renderer) {
    clips_ ? RectClip::drawTree(renderer) : Node::drawTree(renderer);
}

bool List::admitsTouch(Vec2 screen) const {
    // Without clipping, rows are also drawn outside the window, so touches there are admitted too.
    return !clips_ || RectClip::admitsTouch(screen);
}

HandlerId List::on(Signal<double> signal, OnSignal<double> listener) {
    return addEventListener(signal.name.text(),
                            [=](const TargetEvent& event) { listener(event.payload.as<double>()); });
}

HandlerId List::on(Signal<ListEvent> signal, OnSignal<ListEvent> listener) {
    return addEventListener(signal.name.text(),
                            [=](const TargetEvent& event) { listener(event.payload.as<ListEvent>()); });
}

// ---- Shape

void List::setSpace(std::optional<double> top, std::optional<double> bottom) {
    // The request is stored apart from the space in use, so that `spaceEnds` can start from it
    // again whenever the rows change.
    askedTopSpace_ = topSpace = top.value_or(askedTopSpace_);
    askedBottomSpace_ = bottomSpace = bottom.value_or(askedBottomSpace_);
    spaceEnds();
}

void List::setCols(int count, std::optional<double> left, std::optional<double> right) {
    // `rowOf` and `itemAt` divide by the column count, so it must not be 0.
    if (count < 1) fail("a list cannot have {} columns", count);
    cols = count;
    leftSpace = left.value_or(leftSpace);
    rightSpace = right.value_or(rightSpace);
}

void List::setRect(const engine::Rect& box) {
    rect = box;
    touchRect = {{}, box.size()};
    setPosition(box.origin());
    setContentSize({box.width + 1, box.height + 1});
    setClipRect({0, 0, box.width + 1, box.height + 1});
    view_->setContentSize(box.size());
}

void List::setActive(bool isActive) {
    // Switching on only sets the flag; it does not restart the tasks removed below.
    active_ = isActive;
    if (isActive) return;
    removeEnterFrame(kHolderTask);
    removeEnterFrame(kFlingTask);
}

void List::setParentInfo(const Ref<UILayout>& parent, const std::string& flagName) {
    // The parent is held weakly, and once it is gone `refreshEmptyText` does nothing.
    uiParent_ = parent;
    uiFlag_ = flagName;
    refreshEmptyText();
}

void List::setEmptyText(const std::string& text) {
    if (noEmptyText) return;
    emptyText_ = text; // the label turns a backslash and "n" into a line break
    refreshEmptyText();
}

void List::refreshEmptyText() {
    constexpr double kTextSize = 24;
    const Ref<UILayout> parent = uiParent_.lock();
    if (noEmptyText || !parent) return;
    // This asks for the items, not the rows, so rows taken away by `removeAll` do not bring up the
    // text.
    if (hasItems()) {
        parent->removeLabelOnFlag(uiFlag_);
    } else if (emptyText_) {
        parent->createLabelOnFlag(uiFlag_, *emptyText_, {.size = kTextSize, .color = Style::font1});
    }
}

// ---- Finding rows and items

double List::getCellPxByIndex(int row) const {
    return checkedAt(cellSpaces_, row - 1LL);
}

int List::getCellIndexByPx(double px) const {
    // With sums 0, 100, 200, a place of 100 is already in row 2 and 250 gives 3. Exactly 200 would
    // give 3 as well, but counts as the end of row 2.
    if (px == totalHeight()) return getRowCount();
    return static_cast<int>(std::ranges::upper_bound(cellSpaces_, px) - cellSpaces_.begin());
}

int List::rowOf(int index) const {
    return index < 1 ? 0 : (index - 1) / cols + 1;
}

Ref<ListCell> List::getCell(int row) const {
    const auto found = cells_.find(row);
    return found == cells_.end() ? nullptr : found->second;
}

Ref<ListCell> List::getCurrentCell(Vec2 point) const {
    const double inView = along(point - view_->getPosition());
    // Rows are measured from the top while y grows upwards: in a window 800 high with the view at
    // 0, a point at y 750 is 50 into the rows.
    return getCell(getCellIndexByPx(isVertical() ? touchRect.height - inView : inView));
}

Ref<UILayout> List::getCellUI(int index) const {
    const Ref<ListCell> cell = getCell(rowOf(index));
    return cell ? checkedAt(cell->ui_cols, (index - 1) % cols) : nullptr;
}

std::map<int, Ref<UILayout>> List::itemsOf(int row) const {
    std::map<int, Ref<UILayout>> layouts;
    // The cap leaves out the unused places of the last row: with 3 columns and 5 items, row 2
    // yields 4 and 5.
    for (int index = (row - 1) * cols + 1; index <= std::min(row * cols, shownItems_); ++index) {
        layouts.emplace(index, getCellUI(index));
    }
    return layouts;
}

std::optional<int> List::itemAt(Vec2 point) const {
    const Ref<ListCell> cell = getCurrentCell(point);
    if (!cell) return std::nullopt;
    // With one column the full breadth counts, side spaces included.
    if (cols == 1) return cell->index;

    const double breadth = across({touchRect.width, touchRect.height}) - leftSpace - rightSpace;
    const double place = std::floor((across(point) - leftSpace) / (breadth / cols));
    // Written as a negation so that NaN, from a breadth of 0, is refused before the cast.
    if (!(place >= 0 && place < cols)) return std::nullopt;
    // In a horizontal list y grows upwards but columns count from the top, so with 3 columns the
    // lowest place, 0, is column 3.
    const int column = isVertical() ? static_cast<int>(place) + 1 : cols - static_cast<int>(place);
    const int index = (cell->index - 1) * cols + column;
    return isShownItem(index) ? std::optional(index) : std::nullopt;
}

std::optional<int> List::itemOnScreen(Vec2 screen) const {
    for (const auto& [row, cell] : cells_) {
        for (const auto& [index, ui] : itemsOf(row)) {
            if (ui->getParent() == cell && ui->getScreenBox().contains(screen)) return index;
        }
    }
    return std::nullopt;
}

ListEvent List::eventFor(int index, Vec2 point, engine::TouchPhase state) const {
    return {getCellUI(index), index, point, state, copyItem(index)};
}

// ---- Adding and removing rows

void List::showNewItems(int count, bool keepOffset) {
    const std::optional<double> kept = keepOffset ? scrollOffset : std::nullopt;
    hiddenItems_ = 0;
    stopMove();
    appendRows(count, kept.has_value());
    if (!kept) return;
    // If the new rows are too short for the old offset, the list stops at the end it would
    // overshoot.
    setContentOffset(getOverRange(kept).value_or(*kept));
    moveHolder();
}

void List::showMoreItems(int count) {
    const std::optional<double> kept = scrollOffset;
    appendRows(count, kept.has_value());
    if (!kept) return;
    setContentOffset(*kept);
    moveHolder();
}

void List::appendRows(int itemCount, bool keepOffset) {
    // This must precede the new count, by which `itemsOf` finds the old items. With 3 columns and
    // 5 items, adding 4 refills row 2 and appends row 3.
    if (shownItems_ % cols != 0) takeCell(getRowCount()); // the last row fills up, and gets a cell anew
    shownItems_ += itemCount;
    for (int row = getRowCount() + 1; row <= rowOf(shownItems_); ++row) {
        const engine::Size size = getCellSize(row);
        cellSpaces_.push_back(totalHeight() + along({size.width, size.height}));
    }
    spaceEnds();
    if (!keepOffset) isVertical() ? scrollToMin() : scrollToMax();
    if (active_) resetHolder();
    refreshEmptyText();
}

void List::spaceEnds() {
    if (!centreShort) return;
    // For a window of 800, rows of 300 and requested spaces of 20 and 30, the spare 450 is halved,
    // giving 245 and 255. Longer rows leave the requests unchanged.
    const double spare = std::max(0.0, windowLength() - totalHeight() - askedTopSpace_ - askedBottomSpace_);
    topSpace = askedTopSpace_ + spare / 2;
    bottomSpace = askedBottomSpace_ + spare / 2;
}

void List::removeLast() {
    const int row = getRowCount();
    if (row == 0) return;
    takeCell(row);
    if (visibleRange_ && visibleRange_->second == row) --visibleRange_->second;
    cellSpaces_.pop_back();
    // With 3 columns and 5 items, row 2 drops 2 items from number 4 on.
    dropRows((row - 1) * cols + 1, shownItems_ - (row - 1) * cols);
}

void List::removeFirst() {
    if (getRowCount() == 0) return;
    takeCell(1);
    const double extent = cellSpaces_[1];
    cellSpaces_.erase(cellSpaces_.begin());
    // Sums of 0, 100, 250 lose the first entry and become 0, 150. The cells are placed afterwards
    // because `placeCell` reads these sums.
    for (double& px : cellSpaces_) px -= extent;
    for (const auto& [row, cell] : std::exchange(cells_, {})) {
        cells_.emplace(row - 1, cell);
        placeCell(*cell, row - 1);
    }
    if (visibleRange_) visibleRange_ = {visibleRange_->first - 1, visibleRange_->second - 1};
    dropRows(1, std::min(cols, shownItems_));
}

void List::dropRows(int firstItem, int itemCount) {
    eraseItems(firstItem, itemCount);
    shownItems_ -= itemCount;
}

void List::removeAll() {
    while (!cells_.empty()) takeCell(cells_.begin()->first);
    // The leading 0 must stay: `totalHeight` reads the last entry and the row count is the size
    // less one.
    cellSpaces_.assign(1, 0);
    hiddenItems_ += std::exchange(shownItems_, 0);
    visibleRange_.reset();
}

// ---- Cells

void List::updateVisibleRange() {
    const double start = isVertical() ? view_->getPosition().y : -view_->getPosition().x;
    const int first = std::max(1, getCellIndexByPx(start));
    // Both limits hold the range inside the existing rows when the content is pulled past an end.
    // An empty list gives 1 to 0, which fills nothing.
    const int last = std::min(getRowCount(), getCellIndexByPx(start + windowLength()));
    visibleRange_ = {first, last};

    while (!cells_.empty() && cells_.begin()->first < first) takeCell(cells_.begin()->first);
    while (cells_.upper_bound(last) != cells_.end()) takeCell(cells_.upper_bound(last)->first);
    // A hook may have taken rows away meanwhile.
    for (int row = first; row <= std::min(last, getRowCount()); ++row) {
        if (!cells_.contains(row)) giveCell(row);
    }
    layOutArc();
    raiseEvent(kScroll, scrollOffset.value_or(0));
}

void List::giveCell(int row) {
    const auto cell = CellPool::getCellPool({getCellName(row), getCellAlias(row), getCellSize(row), cols, direction});
    // The cell is entered first because `itemsOf` finds layouts through this map.
    cells_.emplace(row, cell);
    const auto layouts = itemsOf(row);
    cell->arrange(static_cast<int>(layouts.size()), leftSpace, rightSpace);
    placeCell(*cell, row);

    for (const auto& [index, ui] : layouts) {
        initItem(*ui, index);
        if (getCell(row) != cell) return; // the hook has refilled the list
        if (selectEnabled_) showSelected(index, selectedIndex_ == index, true);
    }
    // This also reaches the selected item when `selectEnabled_` is off and the loop skipped it.
    if (selectedIndex_ && layouts.contains(*selectedIndex_)) showSelected(*selectedIndex_, true, true);
    if (getCell(row) == cell && !cell->getParent()) view_->addChild(cell);
}

void List::takeCell(int row) {
    const Ref<ListCell> cell = getCell(row);
    if (!cell) return;
    const auto layouts = itemsOf(row);
    // Layouts are collected before this, while the row can still be found. Erasing before the
    // hooks run means a nested call for the same row finds nothing, so the cell goes back to the
    // pool once.
    cells_.erase(row);
    for (const auto& [index, ui] : layouts) {
        if (isShownItem(index)) removeItem(*ui, index);
    }
    CellPool::putCellPool(cell);
}

void List::placeCell(ListCell& cell, int row) const {
    cell.index = row;
    // A vertical cell is placed by its lower edge, hence by the row's end: in a window of 800, a
    // first row of 100 stands at y 700. A horizontal one uses the row's beginning.
    cell.setPosition(isVertical() ? Vec2(0, touchRect.height - cellSpaces_[row]) : Vec2(cellSpaces_[row - 1], 0));
}

void List::layOutArc() {
    if (!arc_ || !isVertical() || cols != 1) return;
    for (const auto& [row, cell] : cells_) {
        const double height = cell->getPosition().y - arc_->center.y + view_->getPosition().y + cellSize.height / 2;
        // For a centre at x 200, a row level with it has bend 0, x 0 and the largest scale. At a
        // height of 200 the bend is about 0.29 and x about 59; far away they approach 1 and 200,
        // with the smallest scale.
        const double bend = 1 + std::cos(std::atan2(height, -arc_->center.x));
        cell->setPositionX(arc_->center.x * bend);
        cell->setScale(arc_->maxScale - (arc_->maxScale - arc_->minScale) * bend);
    }
}
