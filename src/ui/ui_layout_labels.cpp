/*
 * Puts text on flags, either as one label or as a group of pieces laid out together, and draws it
 * again when the language or style changes. A group goes from pieces through `itemsOf`, which
 * measures them and cuts them to a width limit, to `LabelLines::layOut`, and then into the layout
 * by `adoptIntoGroup`. A single label is registered under the flag's own tag, and group members
 * under numbered tags counted from 1. Rich text is parsed into styled pieces that take the same
 * group path, and `animateUbb` can then fade them in one after another.
 */
#include "base/error.h"
#include "base/utf8.h"
#include "engine/action.h"
#include "runtime/localization.h"
#include "runtime/string_util.h"
#include "runtime/ubb.h"
#include "ui/label_lines.h"
#include "ui/ui_layout_extras.h"

#include <algorithm>
#include <optional>
#include <span>
#include <vector>

using engine::Node;
using LabelLines::Item;

namespace {

// The third piece on the flag "title" gets the tag "title_label_3".
std::string groupTag(const std::string& tag, size_t place) {
    return fmt::format("{}_label_{}", tag, place);
}

// The given style is laid over the flag's own. The result has a size in every case: with none set,
// a flag 30 high gives size 30. `piecesOf` relies on this when it dereferences `base.size`.
LabelStyle styleOn(const UIFlag& flag, const LabelStyle& style) {
    LabelStyle merged = flag.labelStyle.value_or(LabelStyle{}).with(style);
    merged.size = merged.size.value_or(flag.height);
    return merged;
}

/// The first piece, and the marks after it that the language hangs on a character.
std::span<const GroupPiece> firstRun(std::span<const GroupPiece> pieces) {
    // Needs at least one piece, which the loop in `itemsOf` makes sure of. A node is a run by
    // itself, and also ends the run before it.
    size_t length = 1;
    while (length < pieces.size() && !pieces[0].node && !pieces[length].node &&
           Localization::checkSubSymbol(pieces[length].text)) {
        ++length;
    }
    return pieces.first(length);
}

Item itemOf(std::span<const GroupPiece> run, const UIFlag& flag, const LabelStyle& groupStyle) {
    if (const auto node = run.front().node) {
        const engine::Size size = node->getBoundingBox().size();
        return {node, "", size.width, size.width, size.height};
    }
    std::string text;
    for (const GroupPiece& piece : run) text += piece.text;
    // The joined run is drawn as one label, in the style of its last piece.
    const LabelStyle style = styleOn(flag, groupStyle.with(run.back().style));
    const auto label = LabelLines::makePiece(flag, text, style);
    // Kept on the label so that `cutShort` can give the closing text the same look.
    label->style = style;
    // A base character with marks advances by the width of that character alone, while the item's
    // full width still includes the marks.
    const double advance =
        run.size() == 1 ? label->width : engine::Label::measure(run.front().text, label->getStyle()).width;
    return {label, label->getText(), advance, label->width, label->height};
}

/// Lets the closing text take the place of the last two items.
void cutShort(std::vector<Item>& items, const UIFlag& flag, const GroupParams& param) {
    GroupPiece ending(param.limitWidthText);
    // The last text label decides the style of the closing text, even if it is about to be
    // dropped, so this loop has to come before the resize. With no label among the items, the
    // ending keeps its own style.
    for (const Item& item : items) {
        if (const auto label = item.node.as<PlacedLabel>()) ending.style = label->style;
    }
    items.resize(items.size() - std::min<size_t>(items.size(), 2));
    items.push_back(itemOf({&ending, 1}, flag, param.style));
}

std::vector<Item> itemsOf(std::span<const GroupPiece> pieces, const UIFlag& flag, const GroupParams& param) {
    std::vector<Item> items;
    double width = 0;
    while (!pieces.empty()) {
        // Checked before each further run, so text that ends just as it passes the limit is left
        // whole. With a limit of 100 and items advancing 30 each, the fourth brings the width to
        // 120; if a fifth is waiting, the last two go and the first two remain, followed by the
        // closing text.
        if (param.limitWidth && width >= *param.limitWidth) {
            cutShort(items, flag, param);
            break;
        }
        const auto run = firstRun(pieces);
        pieces = pieces.subspan(run.size());
        items.push_back(itemOf(run, flag, param.style));
        width += items.back().advance;
    }
    return items;
}

LabelLines::Rules rulesOf(const UIFlag& flag, const GroupParams& param) {
    const LabelStyle own = styleOn(flag, param.style);
    // For alignment, `param` comes first, then the merged style, then left and top. A width limit
    // turns wrapping off whatever the others say, as such text is cut instead of broken into
    // lines.
    return {.align = param.align.value_or(own.align.value_or(Style::left)),
            .valign = param.valign.value_or(own.valign.value_or(Style::vtop)),
            .wrap = !param.limitWidth && param.wrap.value_or(own.wrap.value_or(false)),
            .yspace = param.yspace,
            .fit = own.fit.value_or(Style::Fit::None)};
}

GroupPiece pieceOf(const Ubb::Insert& insert, const LabelStyle& base) {
    const LabelStyle style = base.with({.size = insert.style.size, .color = insert.style.color});
    // Without a tap the insert remains text; with one it becomes a label node of its own, which
    // `itemOf` measures by its bounding box and `firstRun` does not join to its neighbours.
    if (!insert.onTap) return {insert.text, style};
    const auto link = UIManager::getLabel(insert.text, style.with({.wrap = false}));
    link->toTouchable();
    link->addTap(insert.onTap);
    return link;
}

std::vector<GroupPiece> piecesOf(const Ubb::Parsed& parsed, const LabelStyle& base) {
    const Ubb::Style initial{base.color.value_or(Style::defaultColor), *base.size};
    const auto characters = Utf8::characters(parsed.text);
    Ubb::Style running = initial;
    std::vector<GroupPiece> pieces;
    // Tags are numbered from 1 and stand before the character of that number, so three characters
    // have four positions. The loop runs once past the last character to pick up an insert at the
    // very end.
    for (size_t i = 0; i <= characters.size(); ++i) {
        const Ubb::Tags& tags = parsed.at(static_cast<int>(i) + 1);
        // The running style is updated before the insert is read, so an insert sees the tags at
        // its own position.
        Ubb::style(tags, running, initial);
        if (const auto insert = Ubb::insert(tags, running)) pieces.push_back(pieceOf(*insert, base));
        if (i == characters.size()) break;
        pieces.emplace_back(characters[i], base.with({.size = running.size, .color = running.color}));
    }
    return pieces;
}

}

Ref<PlacedLabel> UILayout::createLabel(const engine::Rect& box, const LabelText& text, const LabelStyle& style,
                                       bool noAddChild) {
    auto label = UIManager::createLabel(box, text.text, style);
    if (!noAddChild) addChild(label, kLabelDepth);
    return label;
}

void UILayout::clearFlag(const std::string& tag) {
    removeLabelGroupOnFlag(tag);
    removeLabelOnFlag(tag);
}

// Does not clear the flag; its callers do that first. The text is stored on the flag, where
// `changeAllFlagLabelStyle` finds it. With `noSetComponent` the label is not registered under the
// tag, so the caller has to keep track of it.
Ref<PlacedLabel> UILayout::drawLabel(UIFlag& flag, const std::string& text, const LabelStyle& style,
                                     LabelPlacement placement) {
    flag.text = text;
    const LabelStyle merged = styleOn(flag, style);
    const auto label = createLabel(flag, text, merged, placement.noAddChild);
    label->style = merged;
    label->flag_tag = flag.tag;
    if (flag.opacity) label->setOpacity(*flag.opacity);
    if (!placement.noSetComponent) {
        setComponentToTag(flag.tag, label);
        extras().tagmap_FlagLabel[flag.tag] = label;
    }
    return label;
}

Ref<PlacedLabel> UILayout::createLabelOnFlag(const std::string& tag, const LabelText& text, const LabelStyle& style,
                                             LabelPlacement placement) {
    const std::string shown = style.noLocal.value_or(false) ? text.text : Localization::getUiText(text.text);
    // Must come before the push below, because clearing the flag also erases its entries from the
    // list and would take the new one with them.
    clearFlag(tag);
    // Stores the text as it was before translation, even if the flag turns out to be missing.
    extras().multiLangLabelStack.push_back({tag, text.text, style, placement});
    const auto place = getFlagByTag(tag);
    return place ? drawLabel(*place, shown, style, placement) : nullptr;
}

Ref<PlacedLabel> UILayout::replaceLabelOnFlag(const std::string& tag, const std::vector<LabelText>& values,
                                              const LabelStyle& style) {
    const auto place = getFlagByTag(tag);
    if (!place) return {};
    std::vector<Cell> cells;
    for (const LabelText& value : values) cells.emplace_back(value.text);
    const std::string filled = StringUtil::replaceWith(Localization::getUiText(place->originalLabel), cells);
    // The pattern was already translated, so the filled text must not be looked up again. The
    // stored entry carries `noLocal` too, and `refreshLocalization` therefore redraws this text
    // unchanged.
    return createLabelOnFlag(tag, filled, style.with({.noLocal = true}));
}

// Gives no size if the flag is missing or `texts` is empty. The trial labels are made with
// `noAddChild`, so measuring puts nothing on the layout.
std::optional<double> UILayout::sizeFittingAll(const std::string& tag, const std::vector<LabelText>& texts) {
    const auto place = getFlagByTag(tag);
    if (!place) return std::nullopt;
    const LabelStyle merged = styleOn(*place, {});
    std::optional<double> fitting;
    for (const LabelText& text : texts) {
        // Each is fitted on its own as the flag fits it; the smallest of those sizes is the largest that fits all.
        const auto label = createLabel(*place, Localization::getUiText(text.text), merged, true);
        fitting = std::min(fitting.value_or(label->getStyle().size), label->getStyle().size);
    }
    return fitting;
}

void UILayout::removeLabelOnFlag(const std::string& tag) {
    removeComponentByTag(tag);
    extras().tagmap_FlagLabel.erase(tag);
    // Only a flag's last text would stay in view anyway, and a countdown must not grow the list for ever.
    std::erase_if(extras().multiLangLabelStack, [&](const Extras::Relabel& entry) { return entry.tag == tag; });
}

// `place` counts from 1 and must leave no gaps: `removeLabelGroupOnFlag` and `getLabelsOnFlag`
// both stop at the first number that has no component.
void UILayout::adoptIntoGroup(const UIFlag& flag, const Ref<Node>& label, size_t place, LabelPlacement placement) {
    if (!placement.noAddChild) addChild(label, kLabelDepth);
    if (!placement.noSetComponent) setComponentToTag(groupTag(flag.tag, place), label);
    if (flag.opacity) label->setOpacity(*flag.opacity);
    if (const auto text = label.as<PlacedLabel>()) text->flag_tag = flag.tag;
}

std::vector<Ref<PlacedLabel>> UILayout::createLabelOnFlagVertical(const std::string& tag, const std::string& text,
                                                                  const LabelStyle& style) {
    removeLabelGroupOnFlag(tag);
    const auto place = getFlagByTag(tag);
    if (!place) return {};
    std::vector<Ref<PlacedLabel>> column;
    double top = place->center().y;
    for (const std::string_view character : Utf8::characters(text)) {
        // Made without a parent, since `adoptIntoGroup` adds it. The size taken after the push
        // serves as the place, starting from 1.
        column.push_back(createLabel(*place, character, styleOn(*place, style), true));
        adoptIntoGroup(*place, column.back(), column.size(), {});
        // Raising the centre by half of each height ends at the top of a column centred on the
        // flag. Three labels 20 high around y = 100 give a top of 130, and the second loop then
        // places their centres at 120, 100 and 80.
        top += column.back()->height / 2;
    }
    for (const auto& label : column) {
        label->y = top - label->height / 2;
        label->setPositionY(label->y);
        top -= label->height;
    }
    return column;
}

LabelGroup UILayout::createLabelGroupOnFlag(const std::string& tag, const std::vector<GroupPiece>& texts,
                                            const GroupParams& param, LabelPlacement placement) {
    clearFlag(tag);
    const auto place = getFlagByTag(tag);
    if (!place) return {};
    LabelGroup group = LabelLines::layOut(itemsOf(texts, *place, param), *place, rulesOf(*place, param));
    for (size_t i = 0; i < group.labels.size(); ++i) adoptIntoGroup(*place, group.labels[i], i + 1, placement);
    return group;
}

LabelGroup UILayout::replaceLabelGroupOnFlag(const std::string& tag, const std::vector<GroupPiece>& texts,
                                             const GroupParams& param) {
    const auto place = getFlagByTag(tag);
    if (!place) return {};
    const std::string pattern = Localization::getUiText(param.originalLabel.value_or(place->originalLabel));
    std::vector<GroupPiece> pieces;
    for (const StringUtil::Piece& piece : StringUtil::replaceArr(pattern)) {
        // Indexes in the pattern count from 1. With two texts given, index 2 takes the second,
        // while index 3 or 0 falls back to the piece's own string.
        const bool isGiven = piece.index && *piece.index >= 1 && *piece.index <= std::ssize(texts);
        pieces.push_back(isGiven ? texts[*piece.index - 1] : GroupPiece(piece.str));
    }
    return createLabelGroupOnFlag(tag, pieces, param);
}

LabelGroup UILayout::createTextOnFlag(const std::string& tag, const std::string& text, const GroupParams& param) {
    // One piece for each character lets the width limit and the line layout act between any two of
    // them.
    const auto characters = Utf8::characters(text);
    return createLabelGroupOnFlag(tag, std::vector<GroupPiece>(characters.begin(), characters.end()), param);
}

void UILayout::removeLabelGroupOnFlag(const std::string& tag) {
    for (size_t place = 1; hasComponent(groupTag(tag, place)); ++place) removeComponentByTag(groupTag(tag, place));
}

std::vector<Ref<Node>> UILayout::getLabelsOnFlag(const std::string& tag) const {
    std::vector<Ref<Node>> labels;
    if (const auto single = getComponentByTag<PlacedLabel>(tag)) labels.push_back(single);
    for (size_t place = 1; const auto label = findTagged(groupTag(tag, place)); ++place) labels.push_back(label);
    return labels;
}

// Draws one label only if `isLight` is set and the text has no tags; otherwise it builds a group
// and hands back the tags for `animateUbb`. Neither path adds an entry for `refreshLocalization`,
// so the caller has to draw the text again after a change of language.
RichText UILayout::createUbbOnFlag(const std::string& tag, const std::string& text, const GroupParams& param,
                                   bool isLight, const std::optional<LabelStyle>& defaultStyle) {
    clearFlag(tag);
    const auto place = getFlagByTag(tag);
    if (!place) return {};
    // Checked after the flag is cleared: a failure here leaves the flag empty.
    if (!defaultStyle && !place->labelStyle) fail("rich text on {}.{} needs a style", ui_title, tag);
    const LabelStyle base = styleOn(*place, defaultStyle.value_or(LabelStyle{}).with(param.style));

    const Ubb::Parsed parsed = Ubb::parse(text);
    if (!isLight || !parsed.tags.empty())
        return {createLabelGroupOnFlag(tag, piecesOf(parsed, base), param), parsed.tags};

    const LabelStyle style = base.with({.align = param.align, .valign = param.valign, .wrap = param.wrap});
    const auto label = drawLabel(*place, parsed.text, style, {});
    return {{.labels = {label}, .width = label->width, .height = label->height}};
}

// Each label waits for the sum of all pauses up to its turn, so the fades run in order although
// every action starts now. With an interval of 0.1, a line interval of 0.5 and a third label that
// begins a line, the labels start at 0.1, 0.2 and 0.7. The result is the start of the last fade,
// not its end.
double UILayout::animateUbb(const RichText& text, const Typewriter& typing) {
    using namespace engine::action;
    static const Ubb::Tags kNoTags;
    double interval = typing.defaultInterval;
    double total = 0;
    for (size_t i = 0; i < text.labels.size(); ++i) {
        const auto& label = text.labels[i];
        const auto found = text.ubbMap.find(static_cast<int>(i) + 1);
        const Ubb::Tags& tags = found == text.ubbMap.end() ? kNoTags : found->second;
        // An interval set by a tag stays in force for later labels until another tag changes it.
        interval = Ubb::interval(tags, typing.defaultInterval).value_or(interval);
        // Lines are told apart by position: a label left of the one before it is taken to start a
        // new line.
        const bool beginsLine = i > 0 && label->getPosition().x < text.labels[i - 1]->getPosition().x;
        total += (beginsLine ? typing.defaultLineInterval : interval) + Ubb::sleep(tags);

        const bool isLast = i + 1 == text.labels.size();
        // Only the last label carries the caller's callback, which runs after that label's fade
        // but is given the time at which the fade began.
        const auto finish = [total, onComplete = isLast ? typing.onComplete : nullptr] { onComplete(total); };
        label->setOpacity(0);
        label->runAction(sequence({delay(total), fadeIn(typing.fadeTime), call(finish)}));
    }
    // Whoever waits for an empty text must not wait for ever.
    if (text.labels.empty()) typing.onComplete(0);
    return total;
}

void UILayout::refreshLocalization() {
    // Works on a copy, since `createLabelOnFlag` erases from the list and appends to it during the
    // loop.
    for (const auto& entry : std::vector(extras().multiLangLabelStack)) {
        createLabelOnFlag(entry.tag, entry.text, entry.style, entry.placement);
    }
}

void UILayout::changeAllFlagLabelStyle(const LabelStyle& style) {
    // Copied because each redraw erases and re-enters its tag in this map.
    for (const auto& [tag, label] : std::map(extras().tagmap_FlagLabel)) {
        const auto place = getFlagByTag(tag);
        if (!place) continue;
        // The change is written into the flag, because the redraw below passes no style of its
        // own. A flag without a style keeps none and is still redrawn.
        if (place->labelStyle) place->labelStyle = place->labelStyle->with(style);
        createLabelOnFlag(tag, place->text);
    }
}
