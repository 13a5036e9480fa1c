/*
 * Implements the calls declared for the world code by passing them on to the current HUD, the
 * story lines and the story popups. Without a current HUD, the HUD calls do nothing.
 */
#include "base/not_built.h"
#include "model/story/lines_manager.h"
#include "view/hud/frame_main_head.h"
#include "view/hud/map_hud.h"
#include "world/map/ports.h"
#include "world/story/pop_aside.h"
#include "world/story/pop_dialog.h"
#include "world/unit/npc.h"

namespace ports {

void showMapHud(bool shown) {
    if (MapHud::current) MapHud::current->setVisible(shown);
}

// Clips that are not an Npc, or are one of another type, have no opening line.
std::optional<std::string> npcOpeningLine(const ClipOnMap& clip) {
    const auto* character = dynamic_cast<const Npc*>(&clip);
    if (!character || character->npcType != Npc::TYPE::NPC) return std::nullopt;
    return LinesManager::getNpcOpen(character->data.id());
}

void onBattleReady() {
    if (MapHud::current) MapHud::current->onBattleReady();
}

// Unlike showMapHud, this leaves the HUD itself visible and only makes it transparent; the head is
// hidden separately.
void dimMapHud(bool dimmed) {
    if (!MapHud::current) return;
    MapHud::current->headUI->setVisible(!dimmed);
    MapHud::current->setOpacity(dimmed ? 0 : 255);
}

// No HUD has a button for a talking spot.
void addInquireNpcUI(const std::string&, const Value&, Callback<void()>) {}

void removeInquireNpcUI(const std::string&) {}

void openAside(const std::string& id) {
    POP_aside::open(id);
}

void openDialog(const std::string& id) {
    POP_dialog::open(id);
}

void openDustNext(int) {
    NOT_BUILT("FRAME_dust_next::open");
}

}
