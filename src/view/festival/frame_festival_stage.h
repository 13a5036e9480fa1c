#pragma once

#include "runtime/row.h"
#include "ui/ui_base.h"

#include <optional>
#include <string>
#include <vector>

class LIST_festival_stage;

/// The stages that the festivals offer, each entered through the page of the stage activity that offers it.
class FRAME_festival_stage final : public UI_base {
public:
    /// The stages to show; absent for those of every festival in exchange.
    struct Options {
        std::optional<std::vector<Row>> stageList;
    };

    static void open();

    explicit FRAME_festival_stage(const std::optional<std::string>& layout = std::nullopt, Options options = {});

private:
    void initUI() override;

    Options options_;
    Ref<LIST_festival_stage> list_;
};
