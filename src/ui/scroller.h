#pragma once

#include "ui/list_of.h"

/// Scrolls one node of any kind.
class Scroller : public ListOf<Ref<engine::Node>> {
public:
    explicit Scroller(const engine::Rect& box, Listener tapListener = {});

    /// The content before it is removed from the scene for good.
    void setContent(const Ref<engine::Node>& content, engine::Size size);

protected:
    void onCellInit(UILayout& ui, const Item& content, int index) override;
    void onCellRemove(UILayout& ui, const Item& content, int index) override;
};
