/*
 * Lists records as rows and narrows them by a text filter as the user types. Each edit refilters
 * the full `items_` into the list and, for a caller with a tag, stores the filter in a cookie that
 * the next opening reads back. A tap on a row runs the callback and closes the picker.
 */
#include "ui/pop_sheet_select.h"

#include "engine/edit_box.h"
#include "runtime/cookie.h"
#include "ui/filter_pattern.h"
#include "ui/layer_config.h"
#include "ui/list_of.h"

namespace {

constexpr const char* kCookiePrefix = "POP_sheet_select@";
constexpr double kRowHeight = 40;

std::string shown(const Value& field) {
    return field.text();
}

}

class LIST_sheet_select final : public ListOf<Value> {
public:
    explicit LIST_sheet_select(const engine::Rect& box)
        : ListOf(box, {.cell = "cell_sheet_select", .extent = kRowHeight, .noEmptyText = true}) {}

private:
    void onCellInit(UILayout& ui, const Value& record, int) override {
        ui.createLabelOnFlag("flag_id", shown(record["id"]), {.noLocal = true});
        ui.createLabelOnFlag("flag_name", shown(record["name"]), {.noLocal = true});
        ui.createLabelOnFlag("flag_key", shown(record["key"]), {.noLocal = true});
    }
};

void POP_sheet_select::open(const std::string& tag, std::vector<Value> items, OnPick callback) {
    LayerConfig::addToScene(make<POP_sheet_select>(tag, std::move(items), std::move(callback)),
                            LayerConfig::notice + 1);
}

std::vector<Value> POP_sheet_select::filtered(const std::vector<Value>& items, const std::string& filter) {
    if (filter.empty()) return items;
    std::vector<Value> kept;
    for (const Value& record : items) {
        // One matching field is enough. An absent or null field is passed over, so it cannot match
        // through whatever text it would give.
        const bool found = std::ranges::any_of(std::array{"id", "name", "key"}, [&](const char* field) {
            return record.has(field) && !record[field].isNull() && FilterPattern::find(record[field].text(), filter);
        });
        if (found) kept.push_back(record);
    }
    return kept;
}

POP_sheet_select::POP_sheet_select(std::string tag, std::vector<Value> items, OnPick callback)
    : UI_base("pop_sheet_select", BIG_TYPE::POP), tag_(std::move(tag)), items_(std::move(items)),
      callback_(std::move(callback)) {}

void POP_sheet_select::initUI() {
    // A tap on the mask closes the picker without running the callback; blocking touches on "bg"
    // keeps taps on the box itself from doing so.
    tapArea("mask", [this] { removeFromParent(); });
    blockTouches("bg");
    const auto field = createEditBoxOnComponent("eb_filter", [this](engine::EditEvent, engine::EditBox& box) {
        refresh();
        if (!tag_.empty()) Cookie::set(kCookiePrefix + tag_, box.getText(), true);
    });
    if (!tag_.empty()) {
        // A cookie that holds no text leaves the field as it is.
        if (const Value stored = Cookie::get(kCookiePrefix + tag_); stored.isText()) field->setText(stored.text());
    }
    list_ = createListOnFlag<LIST_sheet_select>("flag_list");
    list_->useHolder("holder");
    list_->addTap([this](const auto& tap) { pick(tap.data); });
    // Comes after the stored filter is restored, so the first rows shown are already filtered.
    refresh();
}

std::string POP_sheet_select::filterText() const {
    return getEditBoxByTag("eb_filter")->getText();
}

void POP_sheet_select::refresh() {
    list_->setItems(filtered(items_, filterText()));
}

void POP_sheet_select::pick(const Value& record) {
    // The callback may itself take the picker off the scene, so this reference keeps the object
    // alive until the method ends.
    const Ref<POP_sheet_select> self = refOf(this);
    if (callback_) callback_(record);
    removeFromParent();
}
