#pragma once

#include "ui/ui_base.h"

#include <vector>

class LIST_label;

/// A developer's viewer of the skeleton sets: the sets, the actions of the chosen set's first skeleton, and every
/// skeleton of the set playing that action over a backdrop of the developer's grey.
class POP_view_spine final : public UI_base {
public:
    static void open();

    POP_view_spine();

    /// "idle" first, then the others in text order.
    static std::vector<std::string> actionOrder(std::vector<std::string> actions);

private:
    void initUI() override;
    void showActions();
    void showSpines();
    void setGray(double fraction, bool store);
    std::string selectedSet() const;

    Ref<LIST_label> sets_;
    Ref<LIST_label> actions_;
    std::vector<Ref<engine::Node>> shown_;
};
