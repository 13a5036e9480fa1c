#pragma once

#include "ui/ui_base.h"

#include <string>

/// A form of customer service: one box to type into, its counter against a limit of "config", and a lock that the
/// first accepted confirm sets.
class ServiceForm : public UI_base {
public:
    ServiceForm(std::string layout, std::string limitKey, std::optional<BIG_TYPE> kind = BIG_TYPE::POP);

    /// The text as typed, and trimmed.
    std::string typed() const;
    std::string trimmed() const;

protected:
    void initUI() override;
    virtual void confirm() = 0;

    /// False, with the toast, for a text over the limit after trimming.
    bool withinLimit() const;
    void refreshCounter();

    bool locked_ = false;

private:
    std::string limitKey_;
    int limit_ = 0;
};
