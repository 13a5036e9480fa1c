#pragma once

#include "base/callback.h"
#include "base/ref.h"
#include "ui/question.h"

#include <string>
#include <vector>

namespace engine {
class Node;
}
class UILayout;

/// What the toolkit asks of the layers above it.
namespace ui::ports {

// ---- The application object. Before it exists the back-key slot is ignored, and quitting ends the process.

void setKeyBackCallback(Callback<void()> callback);
void clearKeyBackCallback();
void exitApplication();
/// While it is true everything goes with the scene, and exit handlers leave alone what lies outside their screen.
bool isSceneChanging();

// ---- The map and the story

/// The main HUD, which pop-ups dim; absent in a scene without one.
Ref<engine::Node> mainHud();
bool isDialogOpening();
/// Whether a story script or a tutorial hint is running.
bool isStoryOpening();
/// Adds the tip to a curtain that leads into the abyss or out of it. The seed picks the tip.
void addAbyssHint(engine::Node& curtain, int seed);

// ---- Widgets that know the player's items

struct CostRow {
    /// The list's own default when absent.
    std::optional<double> cellWidth;
    bool detailDisabled = false;
};

/// Puts a horizontal cost list with these entries on the layout's flag.
void placeCostList(UILayout& layout, const std::string& flagName, const std::vector<CostEntry>& costs, CostRow row);

}
