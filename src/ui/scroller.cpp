#include "ui/scroller.h"

Scroller::Scroller(const engine::Rect& box, Listener tapListener) : ListOf(box, {.isBounc = false}) {
    if (tapListener) addTap(std::move(tapListener));
}

void Scroller::setContent(const Ref<engine::Node>& content, engine::Size size) {
    setCellSize(size);
    setItems({content});
}

void Scroller::onCellInit(UILayout& ui, const Item& content, int) {
    ui.addChild(content);
    setContentSize(cellSize);
}

void Scroller::onCellRemove(UILayout&, const Item& content, int) {
    content->removeFromParent();
}
