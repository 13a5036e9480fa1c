/*
 * Shows a message as a bubble that fades in at the near end of its column and fades out when its
 * time is over or a sixth arrives. The columns hold weak links in order of arrival. `add` and
 * `remove` both call `arrange`, which works out the heights anew from the newest hint on.
 */
#include "ui/hint.h"

#include "engine/action.h"
#include "engine/director.h"
#include "ui/layer_config.h"
#include "ui/ui_base.h"

#include <array>

namespace Hint {
namespace {

using namespace engine::action;

constexpr size_t kMostHints = 5;
constexpr double kSeconds = 0.2;
constexpr double kIconRoom = 30;
constexpr double kMargins = 10;

class Bubble;

struct Column {
    /// Where across the screen, and across the hint, it is anchored.
    double anchor;
    double newestY;
    /// Towards the older hints.
    double step;
    /// The oldest first.
    std::vector<Weak<Bubble>> hints;
};

Column& columnAt(POSITION position) {
    // Positions count from 1, so LEFT is index 0; a value outside the three makes `at` throw. Five
    // hints on the left stand at 500, 468, 436, 404 and 372.
    static std::array<Column, 3> columns = {{{0, 500, -32}, {0.5, 450, 32}, {1, 100, 32}}};
    return columns.at(static_cast<size_t>(position) - 1);
}

class Bubble : public UI_base {
public:
    Bubble(POSITION position, std::string msg, std::string icon)
        : UI_base("hint"), position_(position), msg_(std::move(msg)), icon_(std::move(icon)) {}

    void goTo(double y) {
        if (!targetY_) {
            setOpacity(0);
            runAction(fadeIn(kSeconds));
            // Needs the width that `initUI` sets. In a view 1000 wide, a hint of 200 goes to 0,
            // 400 or 800.
            setPosition(columnAt(position_).anchor * (engine::Director::viewSize().width - width), y);
        } else if (y != *targetY_) {
            // The old move would go on pulling towards the former height.
            stopAction(move_);
            move_ = runAction(moveTo(kSeconds, {getPosition().x, y}));
        }
        targetY_ = y;
    }

    /// False if it had left its column already.
    bool leaveColumn() {
        return std::erase_if(columnAt(position_).hints, [this](const auto& hint) { return hint.lock() == this; }) > 0;
    }

private:
    void initUI() override {
        if (icon_.empty()) {
            // Without an icon the text takes its room, so the flag shifts before the label is made
            // on it.
            flag("flag_msg").x -= kIconRoom;
        } else {
            createIconOnFlag("flag_icon", icon_, {.fit = SCALE_TYPE::SMALL, .depth = 100});
        }
        // A text 100 wide gives 140 with an icon and 110 without.
        width = createLabelOnFlag("flag_msg", msg_)->width + kMargins + (icon_.empty() ? 0 : kIconRoom);
        component("bg")->setSize(width, {});
    }

    // `arrange` uses the links without testing them, so a bubble must not stay listed once it is
    // gone.
    void onExit() override { leaveColumn(); }

    POSITION position_;
    std::string msg_;
    std::string icon_;
    /// Absent until it is first placed.
    std::optional<double> targetY_;
    int move_ = 0;
};

}

void add(POSITION position, const std::string& str, const std::string& icon, double time) {
    const auto hint = make<Bubble>(position, str, icon);
    columnAt(position).hints.emplace_back(hint);
    LayerConfig::addToScene(hint, LayerConfig::hint);
    arrange(position);
    // A strong reference here would let the hint's own timer hold the hint.
    hint->runAfter(time, [position, link = Weak<Bubble>(hint)] { remove(position, link.lock()); });
}

void left(const std::string& str, const std::string& icon, double time) {
    add(POSITION::LEFT, str, icon, time);
}

void center(const std::string& str, const std::string& icon, double time) {
    add(POSITION::CENTER, str, icon, time);
}

void right(const std::string& str, const std::string& icon, double time) {
    add(POSITION::RIGHT, str, icon, time);
}

void arrange(POSITION position) {
    Column& column = columnAt(position);
    while (column.hints.size() > kMostHints) remove(position, column.hints.front().lock());
    // Each `remove` above has already arranged the shortened column; going to an unchanged height
    // again starts no move.
    double y = column.newestY;
    for (auto hint = column.hints.rbegin(); hint != column.hints.rend(); ++hint, y += column.step) (*hint)->goTo(y);
}

void remove(POSITION position, const Ref<engine::Node>& hint) {
    // A hint pushed out early may still have its timer running; that second call ends here and
    // starts no other fade.
    if (!hint.as<Bubble>()->leaveColumn()) return;
    arrange(position);
    hint->runAction(sequence({fadeOut(kSeconds), removeSelf()}));
}

}
