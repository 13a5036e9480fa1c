#pragma once

/// What the buildings ask of the layers above them.
namespace building::ports {

/// Rebuilds the button rings of the characters near the player. Defined in world/.
void refreshNearbyRings();
/// Defined in view/.
void openPlugInChange(int tag, int itemID, int preItemID);

}
