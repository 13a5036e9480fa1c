#pragma once

#include "engine/geometry.h"
#include "ui/ui_base.h"

#include <optional>
#include <vector>

/// The titled bar of an action that is confirmed by holding. Percents run from 0 to 1. Close one before opening the
/// next; without a current one `setPercent` and `close` do nothing.
class POP_read final : public UI_base {
public:
    static Ref<POP_read> open(const std::string& title, double percent = 0);
    static void setPercent(double percent);
    static void close();
    /// Moves the current bar the shortest way to where it lies over none of these boxes on the screen, as the figures
    /// that the player holds for; it stays where it is where no such place is in the view.
    static void keepClearOf(const std::vector<engine::Rect>& boxes);
    /// Where the current bar's band stands on the screen, its title over it, while it shows; none otherwise.
    static std::optional<engine::Rect> shownBox();

    explicit POP_read(std::string title) : UI_base("pop_read", BIG_TYPE::POP), title_(std::move(title)) {}

private:
    void initUI() override;

    const std::string title_;
};
