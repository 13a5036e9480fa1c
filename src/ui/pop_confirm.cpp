/*
 * Shows a message with a single button; `open` and `openBig` differ only in the layout they hand
 * to `openWith`. The box goes straight into the scene at the notice depth, so PopManager neither
 * counts nor closes it.
 */
#include "ui/pop_confirm.h"

#include "ui/layer_config.h"
#include "ui/question.h"

namespace {

Ref<POP_confirm> openWith(const std::string& layout, const std::string& msg, POP_confirm::Options options) {
    const auto pop = make<POP_confirm>(layout, msg, std::move(options));
    LayerConfig::addToScene(pop, LayerConfig::notice);
    return pop;
}

}

Ref<POP_confirm> POP_confirm::open(const std::string& msg, Options options) {
    return openWith("pop_confirm", msg, std::move(options));
}

Ref<POP_confirm> POP_confirm::openBig(const std::string& msg, Options options) {
    return openWith("pop_confirm_big", msg, std::move(options));
}

POP_confirm::POP_confirm(const std::string& layout, std::string msg, Options options)
    : UI_base(layout), msg_(std::move(msg)), options_(std::move(options)) {}

void POP_confirm::initUI() {
    // The shared mask of PopManager does not serve this box, so its layout brings one.
    blockTouches("mask");
    Question::showMessage(*this, msg_, options_.style);
    Question::wireButton(*this, "confirm_pb", options_.confirmDesc, [this] {
        removeFromParent();
        options_.confirmFunc();
    });
}
