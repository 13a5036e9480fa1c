#pragma once

namespace standin {

class Account;

/// Keeps the deed as a story that the bard tells other players: `type` is a boss (1) or an elite (2) slain.
void tellDeed(Account& account, int type, int dunID, int monID);

}
