#pragma once

#include "base/value.h"

#include <optional>
#include <string>

/// Plain run-time state that several layers share. What names a higher layer (the map, the player, an open screen), or
/// concerns one feature only, lives in that layer.
struct Global {
    /// Raised by the application object when it starts. Until then replies wait and errors are not shown.
    bool inScene = false;

    // The login.
    std::optional<int> server_id;
    std::optional<std::string> channel_type;
    std::optional<std::string> qudao_user_id;
    bool isGuest = false;
    /// The models have been loaded.
    bool loginLoadOver = false;
    /// The player has passed the login screen.
    bool loginFrameOver = false;

    /// The current language's vertical offset of label lines.
    double LINE_OFFSET = 0;
    bool pay_open = false;
    /// The column that prices are read from, and one that wins over it where it is filled.
    std::optional<std::string> currency;
    std::optional<std::string> fixed_currency;
    bool modaoHidden = false;
    /// Scales the speed of a direction walk.
    double speedPercent = 1;

    // The developer's switches.
    bool noEffect = false;
    bool hideui = false;
    /// The damage meter.
    bool tongji = false;
    /// The attribute buttons of the battle HUD.
    bool shuxing = false;
    bool autodown = false;
    /// Monsters ignore the party.
    bool ignore = false;
    bool freemove = false;
    bool all_view = false;
    bool dummy = false;
    bool weak = false;
    bool quick = false;
    bool fake_battle = false;
    bool isTestBattle = false;
    bool inEmu = false;
    /// Monsters drop nothing.
    bool monsterNoDropItem = false;
    bool isBenchmark = false;
};

inline Global global;

/// Shared state that lasts for one scene.
inline Value globalScene;

/// Null, the empty text, 0, or a record or list without entries. False and "0" are not empty.
bool isEmpty(const Value& value);
