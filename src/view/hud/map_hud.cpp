#include "view/hud/map_hud.h"

#include "ui/layer_config.h"
#include "view/notice/pop_notify.h"

void MapHud::initNotify() {
    const auto place = getFlagByTag("flag_notify");
    if (!place) return;
    const auto notices = make<POP_notify>(place->rect(), std::vector<int>{InfoNotify::kLine});
    LayerConfig::addToScene(notices, LayerConfig::notify);
    expose("popNotify", notices);
    popNotify_ = notices;
}

void MapHud::setNotifyActive(bool active) {
    if (popNotify_) popNotify_->setActive(active);
}
