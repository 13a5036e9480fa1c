#pragma once

#include "ui/list_of.h"

struct TextRow {
    std::string text;
    LabelStyle style;
};

/// A scrolling text, with one row for each paragraph.
class TextArea : public ListOf<TextRow> {
public:
    explicit TextArea(const engine::Rect& box, LabelStyle defaultStyle = {});

    /// Call it before setting a text.
    void setUbbEnabled(bool enabled) { ubbEnabled_ = enabled; }
    /// `addText` keeps no more rows than this.
    void setMax(int num) { maxNum_ = num; }

    void setText(const std::string& text, const LabelStyle& style = {});
    void addText(const std::string& text, const LabelStyle& style = {});
    LabelStyle getStyle(const LabelStyle& style = {}) const;

    LabelStyle defaultStyle;

protected:
    engine::Size getCellSize(int row) override;
    void onCellInit(UILayout& ui, const TextRow& row, int index) override;
    void onExit() override;

private:
    engine::Size layOut(UILayout& ui, const TextRow& row) const;
    engine::Size measure(const TextRow& row);

    bool ubbEnabled_ = false;
    std::optional<int> maxNum_;
    Ref<UILayout> sampleUI_;
};
