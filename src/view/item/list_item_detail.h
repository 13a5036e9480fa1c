#pragma once

#include "model/drop/drop_manager.h"
#include "ui/list_of.h"
#include "ui/text_area.h"

#include <variant>

/// The rows that describe an item kind.
namespace ItemDesc {

struct Title {
    std::string title;
};

struct Drops {
    DropManager::DropPreviewGroup::Type type = DropManager::DropPreviewGroup::kAll;
    std::vector<DropManager::DropPreview> drops;
    bool noProb = false;
    /// The only row of its group, such as what a merge makes: its slots stand in the middle of the list.
    bool centred = false;
};

using Line = std::variant<TextRow, Title, Drops>;

struct Lines {
    std::vector<Line> rows;
    bool hasDrops = false;
};

/// Who may wear the look of that row of "equip": "通用", "仅女性,法师".
std::string wearRule(const Row& equip);
/// What a choose box offers.
std::vector<ItemCount> choicesOf(const Row& item);

}

/// An item's description, with slots for what it holds. A tap on one of those opens its tooltip or detail.
///
///     desc_ = LIST_item_detail::createOn(*this);
///     const bool hasDrops = desc_->describe(item);
class LIST_item_detail final : public ListOf<ItemDesc::Line> {
public:
    static constexpr int kSlotsInRow = 5;

    /// Over the layout's flag "flag_desc", in that flag's style. A row of slots needs a width of 350.
    static Ref<LIST_item_detail> createOn(UILayout& layout);

    LIST_item_detail(const engine::Rect& box, LabelStyle defaultStyle);

    /// Shows the rows of `FRAME_item_detail::getDesc`, keeping the offset. Returns whether there are slots among them.
    bool describe(const Row& item);

    LabelStyle getStyle(const LabelStyle& style = {}) const;
    /// Call it before setting a text.
    void setUbbEnabled(bool enabled) { ubbEnabled_ = enabled; }
    /// `addText` keeps no more rows than this.
    void setMax(int num) { maxNum_ = num; }
    void setText(const std::string& text, const LabelStyle& style = {});
    void addText(const std::string& text, const LabelStyle& style = {});

private:
    void setUp() override;
    std::string getCellName(int row) override;
    engine::Size getCellSize(int row) override;
    void onCellInit(UILayout& ui, const Item& line, int index) override;
    void onCellRemove(UILayout& ui, const Item& line, int index) override;

    double layOutText(UILayout& ui, const TextRow& row) const;
    double heightOf(const TextRow& row);
    void openTappedSlot(const Event& tap) const;

    LabelStyle defaultStyle_;
    bool ubbEnabled_ = false;
    std::optional<int> maxNum_;
};
