#pragma once

/// What the guild battle's screens ask of the scene that plays the battle.
namespace GwarSceneLinks {

/// The playback's current round.
int playbackRound();
/// Plays the battle data again from its start.
void enterAgain();
/// To the guild map or the camp.
void leave();
/// The developer's test pop-up of that battle kind, in place of leaving a test battle.
void openTestPopUp(int type);

}
