/*
 * Supplies the lists and pop-ups for changing one attribute of an artifact and for dismissing the
 * artifact. The change window pairs each present slot with its future one, shows the price, and
 * asks the model for the change once the items suffice. The dismissal window lists the items given
 * back and leaves the actual work to its caller's callback. Both lists of attributes use
 * `describe` for their text and gold for a changed attribute.
 */
#include "view/artifact/artifact_change.h"

#include "model/drop/drop_manager.h"
#include "model/item/info_item.h"
#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "runtime/string_util.h"
#include "ui/alert.h"
#include "ui/pop_manager.h"
#include "view/common/item_lists.h"
#include "view/hero/frame_hero_dismiss.h"

#include <algorithm>

namespace ArtifactChange {

std::string describe(const AttrValue& attr) {
    const Row row = CsvParser::getCsvData("artifact_attr", attr.attr.name());
    return StringUtil::replace(row.text("attr_desc"), LabelText(attr.value).text);
}

std::vector<Entry> candidates(const proto::artifactInfo& artifact) {
    std::vector<Entry> entries;
    // A candidate carries no original attribute, so the list never paints it gold.
    for (const AttrValue& attr : InfoArtifact::getAllAttrs(artifact)) entries.push_back({attr, std::nullopt});
    return entries;
}

}

namespace {

// Joins the lines of a description with spaces, to fit the low rows of the confirmation list.
std::string oneLine(const AttrValue& attr) {
    return StringUtil::replace(ArtifactChange::describe(attr), "\n", " ");
}

/// A slot before and after the change.
struct ConfirmRow {
    AttrValue attr;
    AttrValue newAttr;
};

}

LIST_artifact_attr_change::LIST_artifact_attr_change(const engine::Rect& box, bool bounces)
    : ListOf(box, {.cell = "cell_artifact_attr_change",
                   .extent = 48,
                   .cols = 2,
                   .topSpace = 2,
                   .bottomSpace = 2,
                   .isBounc = bounces}) {
    setSelectEnabled(false);
}

void LIST_artifact_attr_change::onCellInit(UILayout& ui, const ArtifactChange::Entry& entry, int) {
    // Compares which attribute it is, not its value: a slot keeping its attribute with another
    // number stays in the plain colour.
    const bool isChanged = entry.original && *entry.original != entry.attr.attr;
    ui.createLabelOnFlag("flag_name", ArtifactChange::describe(entry.attr),
                         {.color = isChanged ? std::optional(Style::golden) : std::nullopt, .noLocal = true});
}

void LIST_artifact_attr_change::onCellSelected(UILayout& ui, const ArtifactChange::Entry&, bool selected, bool) {
    ui.component("bg")->setFrame(selected ? 2 : 1);
}

// Each row sets a slot's present attribute beside the one it will have; untouched slots show the
// same text twice.
class LIST_artifact_attr_confirm final : public ListOf<ConfirmRow> {
public:
    explicit LIST_artifact_attr_confirm(const engine::Rect& box)
        : ListOf(box, {.cell = "cell_artifact_attr_confirm", .extent = 40, .isBounc = false, .noEmptyText = true}) {}

private:
    void onCellInit(UILayout& ui, const ConfirmRow& row, int) override {
        ui.createLabelOnFlag("flag_attr", oneLine(row.attr), {.noLocal = true});
        const bool isNew = row.newAttr.attr != row.attr.attr;
        ui.createLabelOnFlag("flag_attr_new", oneLine(row.newAttr),
                             {.color = isNew ? std::optional(Style::golden) : std::nullopt, .noLocal = true});
    }
};

void FRAME_artifact_attr_change::open(const ArtifactRef& artifactInfo, int index, AttrId attr, double value) {
    PopManager::open(make<FRAME_artifact_attr_change>(artifactInfo, index, AttrValue{attr, value}));
}

void FRAME_artifact_attr_change::initUI() {
    blockTouches("bg");
    std::vector<ConfirmRow> rows;
    const auto attrs = InfoArtifact::getAttrs(*artifactInfo_);
    for (std::size_t i = 0; i < attrs.size(); ++i) {
        // `index_` counts from 1 and `i` from 0, so index 2 replaces the second row, where `i` is
        // 1. An index outside the slots would leave every row unchanged.
        rows.push_back({attrs[i], static_cast<int>(i) + 1 == index_ ? chosen_ : attrs[i]});
    }
    createListOnFlag<LIST_artifact_attr_confirm>("flag_list")->setItems(std::move(rows));
    const ItemCount cost = InfoArtifact::getChangeAttrCost(*artifactInfo_, index_, chosen_.attr);
    createListOnFlag<CostList>("flag_cost")->setItems({cost});
    // The cost is captured by value, so the amount checked on a tap is the one on display.
    button("bt_confirm", [this, cost] {
        // The check runs on each tap. Falling short shows a message and leaves this window open,
        // with no request made.
        if (!InfoItem::checkCost({cost})) return Alert::open(getSrcText("消耗物品不足"));
        // The window stays open until the model calls back; the success message and the closing
        // both wait for that.
        InfoArtifact::changeAttr(artifactInfo_->id, index_, chosen_.attr, safeFunc([this] {
                                     Alert::open(getSrcText("更换成功"));
                                     PopManager::closeTo(refOf(this));
                                 }));
    });
}

void FRAME_dismiss::open(const ArtifactRef& artifactInfo, Callback<void()> onConfirm) {
    PopManager::open(make<FRAME_dismiss>(artifactInfo, std::move(onConfirm)),
                     {.animType = PopManager::ANIM_TYPE::CENTER});
}

void FRAME_dismiss::initUI() {
    coverScreen();
    blockTouches("bg");
    std::vector<rewardInfo> entries;
    for (const ItemCount& item : InfoArtifact::getDismissItems(*artifactInfo_)) {
        // Each item is wrapped as an ITEM drop, the form that the list shows and that `popDetail`
        // receives on a tap.
        entries.push_back({DropType::ITEM, item});
    }
    const auto list = createListOnFlag<LIST_hero_dismiss>("flag_list");
    list->setTapGroup();
    list->addTap([](const auto& tap) { DropManager::popDetail(tap.data); });
    list->setItems(std::move(entries));
    button("bt_confirm", [this] {
        // The callback is copied to a local first, because closing may release the last reference
        // to this window and its members with it. After `closeTo` nothing here touches `this`.
        const auto confirm = onConfirm_;
        PopManager::closeTo(refOf(this));
        confirm();
    });
    // Cancelling closes the window without running the callback, so the caller hears nothing.
    button("bt_cancel", [this] { PopManager::closeTo(refOf(this)); });
}
