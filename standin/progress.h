#pragma once

namespace standin {

class Account;

/// Records a gathering point that can be used only once, and pushes the mark. Refuses one that has been used.
void markGathered(Account& account, int gatherID);

}
