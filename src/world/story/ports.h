#pragma once

#include "base/callback.h"
#include "base/ref.h"

#include <string>
#include <vector>

namespace engine {
class Node;
}

/// What story scripts ask of the screens. Without a map scene, these do nothing.
namespace story::ports {

// ---- The map's scene

enum class Entry { kNew, kBranch };
void enterMap(Entry entry, const std::string& mapName);
std::string currentMap();
void initUnits(bool noEnterAction, const std::string& fixedEnter);
void enterAdventure();

// ---- Its HUD for walking

/// Absent while there is none.
Ref<engine::Node> adventureUI();
void stopControl();
void setExitButtonVisible(bool visible);
void playBgm();

// ---- Hint chains

void openHint(const std::string& id, Callback<void()> onComplete, const std::vector<int>& pointerReplace);
/// Counts the chain from that hint on as seen.
void reportHint(const std::string& id);
/// Counts the rest of the open chain as seen, and closes it without its completion.
void skipOpenHint();
void closeHint();

}
