/*
 * Resizes and places a widget, and reports the growth that its inner parts have still to follow.
 */
#include "view/common/widget_size.h"

#include "ui/ui_layout.h"

engine::Size placeWidget(UILayout& widget, const engine::Rect& rect) {
    const auto reference = widget.getFlagByTag("rect");
    // Measured before the widget is resized, since without the flag "rect" its old size is the
    // reference.
    const engine::Size extra{rect.width - (reference ? reference->width : widget.width),
                             rect.height - (reference ? reference->height : widget.height)};
    widget.width = rect.width;
    widget.height = rect.height;
    widget.setContentSize({rect.width, rect.height});
    widget.setPosition(rect.x, rect.y);
    return extra;
}
