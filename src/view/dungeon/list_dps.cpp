/*
 * Fills one row per player, with the share as text and as a bar of matching length.
 */
#include "view/dungeon/list_dps.h"

#include "view/common/head_slot.h"

#include <cmath>

void LIST_dps::onCellInit(UILayout& ui, const DpsEntry& entry, int) {
    const DpsEntry::User& user = entry.user_info;
    ui.widgetOnFlag<HeadSlot>("flag_head")->setHead({user.head, user.head_frame});
    ui.createLabelOnFlag("flag_name", user.nickname, Style::getFontLang(user.nicklang).with({.noLocal = true}));
    ui.createLabelOnFlag("flag_percent", fmt::format("{}%", std::floor(entry.percent * 100)));
    // The width starts from originalWidth, so a refill does not scale an already shortened bar.
    const auto bar = ui.component("bar");
    bar->setColor(Style::golden);
    bar->setSize(bar->originalWidth * entry.percent, {});
}
