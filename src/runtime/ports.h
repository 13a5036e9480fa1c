#pragma once

#include "engine/color.h"
#include "runtime/cell.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// What the runtime asks of the layers above it.
namespace runtime::ports {

// Defined in ui/.

void showToast(const std::string& text);
void setDefaultFont(const std::string& font);

// Defined in model/.

/// Whether the player's variables can be used yet. They cannot while the hot update runs.
bool hasPlayerVariables();
/// The player variable "language"; empty when it is not set.
std::string playerLanguage();
void setPlayerLanguage(const std::string& lang);
/// Whether the server's list of languages names this one as closed.
bool isLanguageClosed(const std::string& lang);

std::string nickName();
/// A field of the player's hero, from its record or else its row of "hero".
Cell playerHeroField(std::string_view field);
/// A field of the equipment that suits the player's hero, among those ids.
Cell playerEquipField(const std::vector<int>& equipIds, std::string_view field);
std::optional<int> currentDungeonId();
engine::Color qualityColor(int quality);

// Defined in world/.

/// Has the bard, if there is one on the map, talk in place of standing idle, or stop doing so.
void setBardTalking(bool talking);

// Defined in view/.

void openItemDetail(int baseId);

// Defined in app/.

/// Drops what the dialogue lines, the attributes, the diamond shop and the abyss have built from sheet texts.
void clearTextCaches();
void resetScene();

}
