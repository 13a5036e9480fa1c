// What a ring's buttons show: captions, bubbles, and the way to a building's next level.
#include "model/building/info_building.h"
#include "model/item/info_item.h"
#include "model/union/info_union.h"
#include "ui/ui_manager.h"
#include "view/building/frame_building_levelup.h"
#include "view/ring/nav_base.h"
#include "world/unit/unit.h"

#include <algorithm>
#include <limits>

namespace {

// The plate width by which `resizeButtonLabel` knows a face it may refit; a face with a "bg" of
// another width keeps its caption as it is.
constexpr double kFaceWidth = 122;
constexpr double kCaptionWidth = 80;
constexpr double kCaptionSize = 24;
constexpr double kLeastCaptionSize = 18;

constexpr double kUpgradeWidth = 70;
constexpr double kUpgradeSize = 20;
constexpr double kLeastUpgradeSize = 16;

constexpr int kBubbleDepth = 200;
constexpr double kBubblePadding = 20;

/// Draws the text at that size, unfitted, and gives its width.
double drawWhole(UILayout& ui, const char* tag, const std::string& text, double size, const LabelStyle& style = {}) {
    // Drawing and measuring are one step, so a caller that finds the width acceptable can leave
    // this label standing.
    const auto label = ui.createLabelOnFlag(tag, text, style.with({.size = size, .fit = Style::Fit::None}));
    return label ? label->width : 0;
}

/// A caption that is wider than the face even at that size, as English ones can be, takes two lines.
void redrawCaption(UILayout& ui, const std::string& text, double size, double fullWidth, const LabelStyle& style = {}) {
    // `fullWidth` is the width at size 24, so it is scaled to `size` first: 160 wide at 24 is 120
    // at 18, and that is held against the flag's own width.
    const bool isTooWide = fullWidth * size / kCaptionSize > ui.flag("flag_name").width;
    // Without a space there is nowhere to break, so a single long word stays on one line and is
    // left to the box fit.
    const bool wraps = isTooWide && text.find(' ') != std::string::npos;
    ui.createLabelOnFlag("flag_name", text,
                         style.with({.size = size, .valign = Style::vcenter, .wrap = wraps, .fit = Style::Fit::Box}));
}

// Measures at size 20 first and shrinks only if that is wider than 70. A width of 80 gives
// floor(17.5) = 17; a width of 100 gives 14, which is raised to 16.
void fitUpgradeCaption(UILayout& ui) {
    const std::string text = ui.flag("label_upgrade").originalLabel;
    const double width = drawWhole(ui, "label_upgrade", text, kUpgradeSize);
    if (width <= kUpgradeWidth) return;
    drawWhole(ui, "label_upgrade", text, std::max(kLeastUpgradeSize, std::floor(kUpgradeWidth / width * kUpgradeSize)));
}

/// The least share held of any material; 0 for a level without materials.
double materialProgress(const Row& level, bool isUnion) {
    // Empty until the first material, whose share then stands as the least. Holding 30 of 40 and 5
    // of 10 gives 0.75, then 0.5. The result can exceed 1, so the caller caps it for the bar.
    std::optional<double> least;
    for (const auto& [item, needed] : InfoBuilding::getMaterials(level)) {
        const auto held = isUnion ? InfoUnion::getResourceNum(item) : InfoItem::getNum(item);
        // A material of which none is needed counts as fully held, which also avoids dividing by
        // zero. The casts keep the fraction that integer division would drop.
        const double share = needed > 0 ? static_cast<double>(held) / static_cast<double>(needed) : 1;
        least = std::min(least.value_or(share), share);
    }
    return least.value_or(0);
}

}

UILayout& NAV_base::face(int index) const {
    if (index < 1 || index > countButtons()) fail("the ring {} has no button {}", ui_title, index);
    return *buttons_[index - 1].ui;
}

void NAV_base::setButtonVisible(int index, bool visible) {
    const Button* const entry = find(index);
    if (!entry) return;
    // Has to be read before `setVisible`, after which a button just shown looks like one that was
    // visible all along. Hiding a button, or showing it again, moves nothing.
    const bool comesIn = visible && !entry->button->isVisible();
    entry->button->setVisible(visible);
    if (entry->shadow) entry->shadow->setVisible(visible);
    // A button shown once the ring is open, as the traveller's "Guild" once a guild is founded, may reach over the HUD
    // where the others did not.
    if (comesIn) placeAgain();
}

void NAV_base::follow(ManagerInfo::DataTopics topics, const Action& draw) {
    draw();
    // The lambda keeps its own copy of `draw`, as the reference may not outlive this call.
    ManagerInfo::onDataChange(this, topics, [draw] { draw(); });
}

// ---- Captions

double NAV_base::getLabelSize(double labelWidth) {
    // `labelWidth` is measured at size 24: 100 gives 19.2, while 160 gives 12 and is raised to 18.
    // Widths under 80 would give more than 24, so `setButtonName` asks only for wider ones.
    return std::max(kLeastCaptionSize, kCaptionWidth / labelWidth * kCaptionSize);
}

void NAV_base::setButtonName(int index, const std::string& str, const LabelStyle& style) {
    const Button* const entry = find(index);
    if (!entry) return;
    // The text comes translated, so both drawings below must skip the lookup.
    const LabelStyle asGiven = style.with({.noLocal = true});
    const double width = drawWhole(*entry->ui, "flag_name", str, kCaptionSize, asGiven);
    if (width > kCaptionWidth) redrawCaption(*entry->ui, str, getLabelSize(width), width, asGiven);
}

/// From the size that the face gives its caption to the one at which it fills the width of a caption.
void NAV_base::resizeButtonLabel(UILayout& ui) {
    const auto plate = ui.getComponentByTag<UIComponent>("bg");
    const auto caption = ui.getFlagByTag("flag_name");
    if (!plate || plate->width != kFaceWidth || !caption || caption->originalLabel.empty()) return;
    const double current = caption->labelStyle ? caption->labelStyle->size.value_or(kCaptionSize) : kCaptionSize;
    const double width = drawWhole(ui, "flag_name", caption->originalLabel, current);
    if (width <= 0) return;
    // The size can grow as well as shrink. At a current size of 20, a width of 100 gives 16,
    // raised to 18, and a width of 50 gives 32, held to 24.
    const double size = std::clamp(std::floor(kCaptionWidth / width * current), kLeastCaptionSize, kCaptionSize);
    // If the size stays, the label drawn for measuring is the final one. Otherwise the width is
    // converted back to size 24, as `redrawCaption` expects.
    if (size != current) redrawCaption(ui, caption->originalLabel, size, width * kCaptionSize / current);
}

double NAV_base::captionsOverLeast() const {
    const auto overLeast = [](const UILayout& ui, const char* tag, double least) {
        const auto caption = ui.getComponentByTag<PlacedLabel>(tag);
        const bool drawn = caption && caption->isVisible();
        // Infinity lets a missing or hidden caption drop out of the minimum. A name at 24 gives 24
        // / 18 = 1.33 and an upgrade caption at 20 gives 20 / 16 = 1.25, so 1.25 decides.
        return drawn ? caption->getStyle().size / least : std::numeric_limits<double>::infinity();
    };
    double lowest = std::numeric_limits<double>::infinity();
    for (const Button& entry : buttons_) {
        if (!entry.button->isVisible()) continue;
        lowest = std::min({lowest, overLeast(*entry.ui, "flag_name", kLeastCaptionSize),
                           overLeast(*entry.ui, "label_upgrade", kLeastUpgradeSize)});
    }
    for (const Ref<NAV_base>& inner : additionalUI_) lowest = std::min(lowest, inner->captionsOverLeast());
    return lowest;
}

void NAV_base::addButtonInfo(int index, const std::string& str) {
    Button* const entry = find(index);
    if (!entry) return;
    const auto bubble = UIManager::getUI("nav_button_info");
    const auto label = bubble->createLabelOnFlag(
        "flag_desc", str, {.valign = Style::vbottom, .wrap = true, .noLocal = true, .fit = Style::Fit::None});
    // The text wraps at its full size, so the plate takes its height from the finished label.
    bubble->component("bg")->setSize({}, label->height + kBubblePadding);
    // Lines up the right edges: a bubble 150 wide on a button 122 wide starts at -28 and reaches
    // out to the left.
    bubble->setPosition(entry->button->width - bubble->width, entry->button->height);
    entry->button->addChild(bubble, kBubbleDepth);
    entry->info = bubble;
    expose("info", bubble);
}

// ---- The level-up button

void NAV_base::setBuildingLvupIndex(int index, bool isUnion) {
    // Checked first because `face` raises an error for an index without a button. The index, the
    // union flag and the bar must all be set before the refresh, which uses them.
    if (!find(index)) return;
    buildingLvupIndex_ = index;
    isUnion_ = isUnion;
    face(index).createBarByTag("progress", COLOR::PROGRESS, true);
    refreshBuildingLvup();
}

void NAV_base::refreshBuildingLvup() {
    // Needs an index set by `setBuildingLvupIndex`; the initial 0 has no face and ends in an
    // error.
    UILayout& ui = face(buildingLvupIndex_);
    const int tag = npc->data.integer("building");
    const auto rows = isUnion_ ? InfoUnion::getBuildingData(tag) : InfoBuilding::getBuildingData(tag);
    // A building without data is shown like one at its last level, and the early return below
    // keeps `rows.current` from being read for it.
    const bool isAtTop = !rows || !rows.next;
    ui.show("label_max", isAtTop);
    if (isAtTop) {
        ui.setBarProgressByTag("progress", 1);
        ui.setBarColorByTag("progress", COLOR::HIGH);
        ui.hide("label_upgrade");
        return ui.removeLabelOnFlag("flag_level");
    }
    const double progress = materialProgress(rows.current, isUnion_);
    const bool isCapped = isUnion_ && InfoUnion::isBaseLimited(tag);
    ui.setBarProgressByTag("progress", std::min(1.0, progress));
    // The cap outranks the materials: a limited union building shows `DISABLE` even with
    // everything held, though its bar still fills by the share.
    ui.setBarColorByTag("progress", isCapped ? COLOR::DISABLE : progress >= 1 ? COLOR::READY : COLOR::PROGRESS);
    ui.replaceLabelOnFlag("flag_level", {rows.current.integer("level")});
    fitUpgradeCaption(ui);
}

void NAV_base::openBuildingLvup() {
    FRAME_building_levelup::open(npc->data.integer("building"), safeFunc([this] { refreshBuildingLvup(); }), isUnion_);
}
