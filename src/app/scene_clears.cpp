/*
 * Forgets the state of the scene being left by running one table of clearing functions from top to
 * bottom. `clearScene` is reached through `onSceneExit` and also when the transition scene exits,
 * so one change of scene can run the whole table twice; an entry has to bear finding its module
 * already empty. `globalScene` is emptied first, so the later entries can no longer reach the old
 * scene through it.
 */
#include "app/my_app.h"
#include "base/error.h"
#include "devtools/console/console.h"
#include "model/arena/info_arena.h"
#include "model/attr/combat_attr.h"
#include "model/chat/online_chat.h"
#include "model/dungeon/dungeon_abyss.h"
#include "model/exchange/info_exchange.h"
#include "model/farm/info_farm.h"
#include "model/fishing/info_fishing.h"
#include "model/hero/info_hero.h"
#include "model/online/online_camp.h"
#include "model/order/info_order.h"
#include "model/story/lines_manager.h"
#include "model/union/info_union.h"
#include "rules/rantile.h"
#include "runtime/global.h"
#include "runtime/looper.h"
#include "runtime/manager_info.h"
#include "runtime/refresh_manager.h"
#include "runtime/sound.h"
#include "ui/alert.h"
#include "ui/layer_config.h"
#include "ui/list.h"
#include "ui/pop_manager.h"
#include "ui/transition.h"
#include "ui/ui_manager.h"
#include "view/guide/hint_manager.h"
#include "world/battle/war_machine.h"
#include "world/clip/clip.h"
#include "world/clip/festival_utils.h"
#include "world/clip/portrait_manager.h"
#include "world/map/camp_utils.h"
#include "world/map/map_focus.h"
#include "world/map/map_font.h"
#include "world/map/map_frame_manager.h"
#include "world/story/drama_manager.h"
#include "world/story/guide_manager.h"
#include "world/story/pop_curtain.h"
#include "world/story/pop_dialog.h"
#include "world/unit/online_players.h"
#include "world/unit/team_manager.h"

namespace MyApp {
namespace {

/// A comment keeps the place of a module that is not built.
constexpr void (*kSceneClears[])() = {
    [] { globalScene = {}; },
    LayerConfig::clearPopLocked,
    LayerConfig::clearUiExist,
    PopManager::clear,
    ManagerInfo::clear,
    Looper::clear,
    MapFrameManager::clear,
    Console::clear,
    Alert::clear,
    UIManager::clear,
    HintManager::clear,
    POP_dialog::clear,
    POP_curtain::clear,
    POP_drama::clear,
    DramaManager::clear,
    Clip::clear,
    List::clearCellPool,
    MapFont::clearCellPool,
    Transition::clear,
    // Monster: noCheckBattle
    WarMachine::clear,
    TeamManager::clear,
    GuideManager::clear,
    Sound::clear,
    [] { InfoFarm::clear(); },
    InfoExchange::clear,
    InfoFishing::clear,
    InfoHero::clear,
    InfoUnion::clearOnScene,
    WarMachine::clearOnScene,
    OnlineCamp::clearOnScene,
    OnlineCamp::clearUnitsOnScene,
    OnlineChat::clearOnScene,
    CampUtils::clearOnScene,
    FestivalUtils::clearOnScene,
    RefreshManager::clearCache,
    LinesManager::clearCache,
    InfoOrder::clearCache,
    InfoDungeon::clearCache,
    InfoArena::clearOnScene,
    PortraitManager::clearOnScene,
    Rantile::clearOnScene,
    MapUtils::clearOnScene,
    CombatAttr::clearOnScene,
};

}

// A module with state tied to a scene is cleared here only if it has an entry in the table.
// Entries are plain function pointers, so a lambda among them can capture nothing.
void clearScene() {
    // `protect` wraps each entry by itself, not the loop as a whole, as `runOnce` does for the
    // waiting calls.
    for (const auto clear : kSceneClears) protect(clear);
}

}
