#pragma once

#include "view/ring/nav_base.h"
#include "view/ring/rings.h"
#include "world/unit/npc.h"

/// What many kinds of ring are made of.
namespace Rings {

using Action = NAV_base::Action;
using COLOR = NAV_base::COLOR;

/// A ring whose buttons do these things, from the first on.
Ring openRing(const Ref<Unit>& unit, const std::string& uiName, std::initializer_list<Action> actions = {});

/// Shows the button only if the feature is open now. Returns whether it is.
bool showIfOpen(const Ring& ring, int index, int feature);
/// The same, with the feature's name as its caption.
bool offerFeature(const Ring& ring, int index, int feature);
/// The button leads to the plug-in slots of the unit's building.
void offerPlugIns(const Ring& ring, int index, int feature);

/// Plays the open sound of the unit's building first.
Action withSound(Owner npc, Action action);

/// The button's red dot shows while the count is above 0.
void followRedot(const Ring& ring, int index, ManagerInfo::DataTopics topics, const Callback<int()>& count);
/// Draws the item on "flag_icon" at depth 100, over its shadow.
struct ItemShadow {
    const char* flag = "flag_icon_shadow";
    double opacity = 64;
    int depth = 99;
};
void showItem(UILayout& face, int itemID, const ItemShadow& shadow = {});

void facePlayerTo(const Unit& unit);
/// Has the ring of the unit's new state take this one's place, in the next frame.
void renewRing();
/// The same after looking anew at which units can be used.
void rescanNear();
/// Whether the team is full; a toast says so if not.
bool requireFullTeam();

/// Fades the party on the map, over 30 map frames unless told otherwise.
void fadeParty(double opacity, double frames = 30);
/// Moves the field of view and the scroll there.
void lookAt(MapPoint point, double frames, Action onComplete = {});
/// For each step of a jump: lets a thing that starts at scale 0 grow to its size.
Action growing(const Ref<Clip>& thing);

}
