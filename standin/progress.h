#pragma once

namespace standin {

class Account;

/// Records a gathering point that can be used only once, and pushes the mark. Refuses one that has been used.
void markGathered(Account& account, int gatherID);
/// As the camp's introductions leave the account: every feature of the sheet shown to the player already.
void introduceFeatures(Account& account);

}
