/*
 * Shows a message in a box that slides up into place, waits, then slides on upwards while it
 * fades. The handle to the toast is weak, so it does not keep the toast alive; as long as the
 * toast has not been cleaned up, a new message rewrites it and restarts its motion. Each message
 * also goes to the observer.
 */
#include "ui/alert.h"

#include "base/utf8.h"
#include "engine/action.h"
#include "ui/layer_config.h"
#include "ui/ui_base.h"

#include <algorithm>

namespace {

/// The font is as large as lets the text fill this width, within the two sizes.
constexpr size_t kNominalWidth = 600;
constexpr size_t kSmallestFont = 24;
constexpr size_t kLargestFont = 32;
constexpr double kMargins = 20;
constexpr double kTravel = 100;
constexpr double kFadeSeconds = 0.1;
constexpr double kMoveSeconds = 0.2;

class Toast : public UI_base {
public:
    Toast() : UI_base("com_alert", BIG_TYPE::POP) {}

    void write(const std::string& msg) {
        // The longer the message, the smaller the font: 20 characters give 600 / 20 = 30, 10 give
        // 60, cut to 32, and 40 give 15, raised to 24. An empty message counts as one character,
        // which avoids a division by zero.
        const size_t fitting = kNominalWidth / std::max<size_t>(1, Utf8::length(msg));
        const auto label =
            createLabelOnFlag("flag_msg", msg, {.size = std::clamp(fitting, kSmallestFont, kLargestFont)});
        const auto box = component("bg");
        const double boxWidth = std::max(box->originalWidth, label->width + kMargins);
        // Measured from the default position, not the current one, so that repeated writes do not
        // make the box drift.
        box->setPos(box->getDefaultPosition().x - boxWidth / 2, {});
        box->setSize(boxWidth, {});
    }

    void play(double time) {
        using engine::Ease;
        using namespace engine::action;
        // A reused toast still has its old countdown running, whose removeSelf would take the new
        // message away too early.
        stopAllActions();
        setPositionY(-kTravel);
        setVisible(true);
        setOpacity(0);
        runAction(together({fadeIn(kFadeSeconds), moveTo(kMoveSeconds, {0, 0}, Ease::OutBack)}));
        runAction(sequence({delay(time), moveTo(kMoveSeconds, {0, kTravel}, Ease::InBack)}));
        runAction(sequence({delay(time), fadeOut(kFadeSeconds), removeSelf()}));
    }
};

Weak<Toast> current;
Callback<void(const std::string&)> messageObserver;

}

void Alert::open(const std::string& msg, double time) {
    auto toast = current.lock();
    if (!toast || toast->isCleanedUp()) {
        current = toast = make<Toast>();
        LayerConfig::addToScene(toast, LayerConfig::alert);
    }
    toast->write(msg);
    toast->play(time);
    messageObserver(msg);
}

void Alert::clear() {
    if (current) current->stopAllActions();
    current.reset();
}

void Alert::setObserver(Callback<void(const std::string&)> observer) {
    messageObserver = std::move(observer);
}
