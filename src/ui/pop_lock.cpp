/*
 * Keeps at most one cover: further `open` calls return early and so need no `close` of their own.
 * `current` is weak and does not keep it alive.
 */
#include "ui/pop_lock.h"

#include "ui/layer_config.h"
#include "ui/ui_base.h"

namespace POP_lock {
namespace {

class Cover : public UI_base {
public:
    Cover() : UI_base("pop_lock") {}

private:
    void initUI() override { coverScreen(); }
};

Weak<Cover> current;

}

void open() {
    if (current && !current->isCleanedUp()) return;
    const auto cover = make<Cover>();
    LayerConfig::addToScene(cover, LayerConfig::lock);
    current = cover;
}

void close() {
    if (current) current->removeFromParent();
}

}
