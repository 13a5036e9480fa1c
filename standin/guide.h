#pragma once

#include <cstdint>

namespace standin {

class Account;

/// Puts the account before the first step, with every free guide that has a row still to come.
void startTutorial(Account& account);
/// Puts it behind the last step and all free guides.
void skipTutorial(Account& account);
/// Puts it behind the last step and the free guides that the camp and the abyss give, as a player who has played
/// that far leaves it; the side modes' own guides are still to come.
void finishFirstHourGuides(Account& account);
/// The same, but the lesson of the first area's boss's layer, which a player meets on coming down onto it, is still
/// to come.
void finishGuidesBeforeTheBoss(Account& account);

/// Finishes the steps that end by what the account has: heroes, a card worn, or a star of the wild map.
void advanceTutorial(Account& account);
/// An abyss run has ended on that layer: a step that asks for a layer ends once the party is home from it.
void finishLayerLesson(Account& account, std::int64_t layerLeft);
/// At the card lesson, gives the team's first hero a card to put on unless one is at hand or worn already: the step
/// ends only once a card is worn.
void keepLessonCard(Account& account);
/// For an account saved with an older tutorial: a step that this one no longer has counts as its end, and the card
/// lesson finds its card.
void bringTutorialUpToDate(Account& account);
/// Whether the tutorial still waits for the team to be filled.
bool isHiringFirstParty(Account& account);

}
