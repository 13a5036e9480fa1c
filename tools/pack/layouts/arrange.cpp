/*
 * Works out the size that elements need and then gives them their boxes. measure goes up from the
 * leaves: a side that is not fixed comes from the flowing children, else from the caption or the
 * picture. arrange goes down: it stores the box, takes off the padding and hands the rest to
 * arrangeLine, arrangeGrid or arrangePinned, which lead back to arrange for the children. Rows and
 * columns run through the same code, with an Axis of member pointers to pick the side.
 */
#include "tools/pack/layouts/arrange.h"

#include <algorithm>
#include <cmath>

namespace pack::layouts {
namespace {

/// What the labels add to the font size for each line.
constexpr double kLeading = 8;
/// The average width of a Latin letter, in font sizes.
constexpr double kLatinAdvance = 0.56;
// How far the children may exceed a row or column before it counts as overflow, so that stray
// fractions do not stop the build.
constexpr double kRoundingSlack = 0.5;

/// One direction, so that rows and columns share their code.
struct Axis {
    const char* flow;
    const char* start;
    const char* end;
    const char* shift;
    const char* defaultJustify;
    std::optional<Length> Element::* length;
    double Extent::* extent;
    double Area::* position;
    double Area::* size;
};

// The code tells the two axes apart by address, so pass them by reference and do not copy them.
constexpr Axis kAcross{"row", "left", "right", "dx", "center", &Element::width, &Extent::width, &Area::x, &Area::width};
constexpr Axis kDown{"column",         "top",           "bottom", "dy",         "start",
                     &Element::height, &Extent::height, &Area::y, &Area::height};

struct Padding {
    double top, right, bottom, left;
};

/// `pad=all`, `pad=vertical,horizontal`, `pad=top,horizontal,bottom` or `pad=top,right,bottom,left`.
Padding paddingOf(const Element& element) {
    std::vector<double> sides;
    for (const auto& side : split(element.text("pad", "0"), ",")) sides.push_back(parseNumber(side, element.place));
    if (sides.size() > 4) failAt(element.place, "pad takes one to four numbers");
    // Each step relies on the one before: 10 grows to 10,10, then 10,10,10, then four tens, while
    // 10,20 becomes 10,20,10,20.
    if (sides.size() < 2) sides.push_back(sides[0]);
    if (sides.size() < 3) sides.push_back(sides[0]);
    if (sides.size() < 4) sides.push_back(sides[1]);
    return {sides[0], sides[1], sides[2], sides[3]};
}

Length lengthOf(const Element& element, const Axis& axis) {
    return (element.*axis.length).value_or(Length{});
}

/// No font is at hand here, so this is an estimate; a label that turns out wider shrinks.
Extent estimateText(std::string_view text, double fontSize, double lineHeight) {
    Extent extent{.height = lineHeight};
    double line = 0;
    for (const unsigned char byte : text) {
        if (byte == '\n') {
            extent.height += lineHeight;
            line = 0;
        } else if (byte < 0x80) {
            line += fontSize * kLatinAdvance;
        } else if (byte >= 0xC0) {
            // The lead byte of a UTF-8 character counts as one full font size, and the bytes 0x80
            // to 0xBF that follow it add nothing. At size 20, "中a" comes to 20 + 11.2, rounded up
            // to 32.
            line += fontSize;
        }
        extent.width = std::max(extent.width, std::ceil(line));
    }
    return extent;
}

// Takes the larger of the two languages for each side, so the same box suits both. The margin
// widens the text on the left and right but adds no height.
Extent captionExtent(const Element& element) {
    const Phrase caption = element.caption.value_or(Phrase{});
    const double lineHeight = element.has("lineHeight") ? element.number("lineHeight") : element.fontSize() + kLeading;
    const Extent source = estimateText(caption.source, element.fontSize(), lineHeight);
    const Extent english = estimateText(caption.english.value_or(""), element.fontSize(), lineHeight);
    return {std::max(source.width, english.width) + 2 * element.number("margin"),
            std::max(source.height, english.height)};
}

int columnsOf(const Element& grid) {
    const int columns = static_cast<int>(grid.number("cols"));
    if (columns < 1) failAt(grid.place, "a grid needs cols=N");
    return columns;
}

/// The children that take up room, as opposed to those that float over their parent.
template <class Parent>
auto flowing(Parent& parent) {
    // Pointers into parent.children, const or not as the parent is; they hold only until that
    // vector changes size.
    std::vector<decltype(parent.children.data())> children;
    for (auto& child : parent.children) {
        if (!child.has("float")) children.push_back(&child);
    }
    return children;
}

// extents must hold one entry for each flowing child, in the same order. Along its flow a row or
// column adds up its children; across it, and in a stack, the largest one decides. A grid makes
// every cell as large as the largest: five children in two columns with a largest height of 40 and
// a gap of 10 need 3 * 50 - 10 = 140.
double contentLength(const Element& element, const std::vector<Extent>& extents, const Axis& axis) {
    const auto children = flowing(element);
    const std::string flow = element.text("flow");
    const double gap = element.number("gap");
    double sum = 0;
    double largest = 0;
    for (size_t i = 0; i < children.size(); ++i) {
        const double own = extents[i].*axis.extent + children[i]->number(axis.start) + children[i]->number(axis.end);
        sum += own + gap;
        largest = std::max(largest, own);
    }
    if (flow == axis.flow) return sum - gap;
    if (flow != "grid") return largest;
    const double columns = columnsOf(element);
    const double cells = &axis == &kAcross ? columns : std::ceil(static_cast<double>(children.size()) / columns);
    return cells * (largest + gap) - gap;
}

// Flowing children win over a caption, and a caption over a picture, so a picture with a text on
// it and no flowing children takes the size of the text.
Extent contentExtent(const Element& element, const PictureSize& pictureSize) {
    std::vector<Extent> extents;
    for (const Element* child : flowing(element)) extents.push_back(measure(*child, pictureSize));
    if (!extents.empty()) {
        const Padding pad = paddingOf(element);
        return {contentLength(element, extents, kAcross) + pad.left + pad.right,
                contentLength(element, extents, kDown) + pad.top + pad.bottom};
    }
    if (element.caption || element.kind == Element::Kind::Text) return captionExtent(element);
    return element.kind == Element::Kind::Picture ? pictureSize(element) : Extent{};
}

/// Centres the child in `area` along the axis, or pins it to the edges that it names.
void pin(const Element& child, double wanted, const Area& area, const Axis& axis, Area& box) {
    const double before = child.number(axis.start);
    const double after = child.number(axis.end);
    const bool stretches =
        lengthOf(child, axis).kind == Length::Kind::Share || (child.has(axis.start) && child.has(axis.end));
    // A share, or both edges named, fills the area and ignores wanted: in 100 with left=10 and
    // right=30 the size is 60.
    const double size = stretches ? area.*axis.size - before - after : wanted;
    double offset = (area.*axis.size - size) / 2;
    if (stretches || child.has(axis.start)) {
        offset = before;
    } else if (child.has(axis.end)) {
        offset = area.*axis.size - size - after;
    }
    box.*axis.position = area.*axis.position + offset + child.number(axis.shift);
    box.*axis.size = size;
}

void arrangePinned(Element& child, const Area& area, const PictureSize& pictureSize) {
    const Extent wanted = measure(child, pictureSize);
    Area box;
    pin(child, wanted.width, area, kAcross, box);
    pin(child, wanted.height, area, kDown, box);
    arrange(child, box, pictureSize);
}

/// Where the first child of a row or column starts, and what is added to each gap, when `spare` is left over.
std::pair<double, double> justify(const Element& parent, const Axis& axis, double spare, size_t count) {
    const std::string how = parent.text("justify", axis.defaultJustify);
    if (how == "start") return {0, 0};
    if (how == "end") return {spare, 0};
    if (how != "center" && how != "spread") failAt(parent.place, "justify is start, center, end or spread");
    // A lone child has no gap to widen, so spread centres it; this also keeps count - 1 from being
    // 0 below.
    if (how == "center" || count < 2) return {spare / 2, 0};
    return {0, spare / static_cast<double>(count - 1)};
}

void arrangeLine(Element& parent, const Area& area, const Axis& axis, const PictureSize& pictureSize) {
    const Axis& cross = &axis == &kAcross ? kDown : kAcross;
    const auto children = flowing(parent);
    const double gap = parent.number("gap");
    // One gap is added up front, because the loop takes off one for each child while there is one
    // fewer between them. In 100 with a gap of 10, a fixed 30 and a "*" leave 110 - 40 - 10 = 60
    // for the share.
    double spare = area.*axis.size + gap;
    double shares = 0;
    for (const Element* child : children) {
        const Length length = lengthOf(*child, axis);
        spare -= gap + child->number(axis.start) + child->number(axis.end);
        if (length.kind == Length::Kind::Share) {
            shares += length.value;
        } else {
            spare -= measure(*child, pictureSize).*axis.extent;
        }
    }
    if (spare < -kRoundingSlack) {
        failAt(parent.place, "this {} is {} too small for what it holds", axis.flow, std::ceil(-spare));
    }

    // Shares use up the spare room, so nothing is left for justify to hand out.
    auto [offset, extraGap] = justify(parent, axis, shares > 0 ? 0 : spare, children.size());
    for (Element* child : children) {
        const Length length = lengthOf(*child, axis);
        const Extent wanted = measure(*child, pictureSize);
        Area box;
        offset += child->number(axis.start);
        box.*axis.position = area.*axis.position + offset + child->number(axis.shift);
        box.*axis.size = length.kind == Length::Kind::Share ? spare * length.value / shares : wanted.*axis.extent;
        pin(*child, wanted.*cross.extent, area, cross, box);
        offset += box.*axis.size + child->number(axis.end) + gap + extraGap;
        arrange(*child, box, pictureSize);
    }
}

void arrangeGrid(Element& grid, const Area& area, const PictureSize& pictureSize) {
    const auto children = flowing(grid);
    const int columns = columnsOf(grid);
    const int count = static_cast<int>(children.size());
    const int rows = (count + columns - 1) / columns;
    const double gap = grid.number("gap");
    for (int i = 0; i < count; ++i) {
        // The extra gap makes the steps even: 230 with a gap of 10 in three columns gives steps of
        // 80 and cells of 70.
        const double stepX = (area.width + gap) / columns;
        const double stepY = (area.height + gap) / rows;
        const int row = i / columns;
        const Area cell{area.x + stepX * (i % columns), area.y + stepY * row, stepX - gap, stepY - gap};
        arrangePinned(*children[i], cell, pictureSize);
    }
}

}

Extent measure(const Element& element, const PictureSize& pictureSize) {
    const Length width = lengthOf(element, kAcross);
    const Length height = lengthOf(element, kDown);
    // With both sides fixed the content is not measured, nor is pictureSize asked. A share is
    // measured by its content here, and min only holds for a width that is not fixed.
    const bool fixed = width.kind == Length::Kind::Fixed && height.kind == Length::Kind::Fixed;
    const Extent content = fixed ? Extent{} : contentExtent(element, pictureSize);
    return {width.kind == Length::Kind::Fixed ? width.value : std::max(content.width, element.number("min")),
            height.kind == Length::Kind::Fixed ? height.value : content.height};
}

void arrange(Element& element, const Area& box, const PictureSize& pictureSize) {
    element.box = box;
    if (element.children.empty()) return;
    const Padding pad = paddingOf(element);
    const Area inner{box.x + pad.left, box.y + pad.top, box.width - pad.left - pad.right,
                     box.height - pad.top - pad.bottom};
    const std::string flow = element.text("flow", "stack");
    if (flow == "row" || flow == "column") {
        arrangeLine(element, inner, flow == "row" ? kAcross : kDown, pictureSize);
    } else if (flow == "grid") {
        arrangeGrid(element, inner, pictureSize);
    } else {
        for (Element* child : flowing(element)) arrangePinned(*child, inner, pictureSize);
    }
    for (Element& child : element.children) {
        // Floats get the outer box, so the padding does not move them.
        if (child.has("float")) arrangePinned(child, box, pictureSize);
    }
}

}
