/*
 * Draws a player's head and its frame as two layers, either still pictures or animations. initUI
 * fits the layout's flags to the wanted size, and setHead then clears the old layers and looks up
 * an item for each new one. Animated nodes are kept in animations_, because clearing the flags'
 * icons does not cover them.
 */
#include "view/common/head_slot.h"

#include "runtime/csv_parser.h"
#include "runtime/game_config.h"
#include "runtime/icon_manager.h"
#include "view/common/icon_animation.h"
#include "view/common/widget_size.h"

#include <cmath>

namespace {

constexpr double kIconDesign = 90;
constexpr double kFrameDesign = 128;
constexpr int kHeadDepth = 100;
constexpr int kFrameDepth = 110;

}

HeadSlot::HeadSlot(const engine::Rect& rect, std::string uiName) : UI_base(std::move(uiName)), size(rect) {}

void HeadSlot::initUI() {
    const engine::Size extra = placeWidget(*this, size);
    const auto frame = getFlagByTag("flag_frame");
    // Without extra size the layout's own places already fit and stay as they are.
    if (!frame || extra == engine::Size{}) return;
    frame->width += extra.width;
    frame->height += extra.height;

    if (const auto icon = getFlagByTag("flag_icon")) {
        // The icon keeps its 90 to 128 proportion to the frame, rounded up to an even side: a
        // frame of 100 gives 70.3, so 72, with a margin of 14.
        const double side = std::ceil(frame->width * kIconDesign / kFrameDesign / 2) * 2;
        static_cast<engine::Rect&>(*icon) = {(frame->width - side) / 2, (frame->height - side) / 2, side, side};
    }
}

void HeadSlot::setHead(const Head& head) {
    clearDrop();
    showLayer(head.icon != 0 ? head.icon : GameConfig::default_head, "flag_icon", "icon", kHeadDepth);
    showLayer(head.frame != 0 ? head.frame : GameConfig::default_head_frame, "flag_frame", "frame", kFrameDepth);
}

void HeadSlot::clearDrop() {
    for (const auto& animation : std::exchange(animations_, {})) animation->removeFromParent();
    removeIconOnFlag("flag_icon");
    removeIconOnFlag("flag_frame");
}

void HeadSlot::showLayer(std::int64_t itemID, const std::string& flagTag, std::string_view folder, int depth) {
    const Row item = CsvParser::findCsvData("item", itemID);
    // An unknown item leaves its layer empty.
    if (!item) return;
    const std::string look = item.text("use_value1");
    if (!look.starts_with('@')) {
        const std::string picture = IconManager::checkPath(fmt::format("image/pic/user_head/{}/{}.png", folder, look));
        createIconOnFlag(flagTag, picture, {.fit = SCALE_TYPE::FILL, .depth = depth});
    } else if (const auto icon = getFlagByTag("flag_icon")) {
        // After '@' comes the name of an animation set. It is fitted to the icon's place even for
        // the frame layer, because such sets are drawn to the icon's measure; `depth` still keeps
        // the layers apart.
        std::ranges::copy(addIconAnimation(*this, look.substr(1), *icon, depth), std::back_inserter(animations_));
    }
}
