#pragma once

#include "base/callback.h"
#include "base/value.h"
#include "ui/ui_base.h"

#include <string>
#include <vector>

class LIST_sheet_select;

/// The developer's row picker: a filtered list of records that hands the tapped one to its caller. A record may carry
/// `id`, `name` and `key`, and nothing else is read. The filter is kept for each caller's tag, across runs.
class POP_sheet_select final : public UI_base {
public:
    using OnPick = Callback<void(const Value& record)>;

    /// Above the developer windows and below toasts. An empty tag keeps no filter.
    static void open(const std::string& tag, std::vector<Value> items, OnPick callback = {});
    /// The records that the filter keeps, in their order.
    static std::vector<Value> filtered(const std::vector<Value>& items, const std::string& filter);

    POP_sheet_select(std::string tag, std::vector<Value> items, OnPick callback);

    void refresh() override;

private:
    void initUI() override;
    void pick(const Value& record);
    std::string filterText() const;

    std::string tag_;
    std::vector<Value> items_;
    OnPick callback_;
    Ref<LIST_sheet_select> list_;
};
