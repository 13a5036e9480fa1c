#pragma once

#include "runtime/row.h"
#include "ui/ui_base.h"

template <class Item>
class ListOf;
class LIST_dust_attr_manual;
class LIST_dust_attr_manual_label;

/// The attribute codex of the pass hub: the entries in a grid of two columns under their labels, and a bar of labels
/// that jumps to a group. A discovered entry is claimed by a tap; any other opens its detail.
class FRAME_dust_attr_manual final : public UI_base {
public:
    explicit FRAME_dust_attr_manual(int dustID, const std::string& layout = "iframe_dust_attr_manual")
        : UI_base(layout), dustID_(dustID) {}

private:
    void initUI() override;
    void refresh() override;
    void subscribe() override;

    void onLabel(int position);

    int dustID_;
    int selectedLabel_ = 1;
    Ref<LIST_dust_attr_manual> grid_;
    Ref<LIST_dust_attr_manual_label> labels_;
};

/// A codex entry's attribute: its texts and the effects of its stages.
class FRAME_dust_attr_detail final : public UI_base {
public:
    static void open(const Row& entry);

    explicit FRAME_dust_attr_detail(Row entry)
        : UI_base("frame_dust_attr_detail", BIG_TYPE::POP), entry_(std::move(entry)) {}

private:
    void initUI() override;

    Row entry_;
};
