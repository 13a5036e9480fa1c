#pragma once

namespace standin {

class Account;

/// Keeps the deed as a story that the bard tells other players: `type` is a boss (1) or an elite (2) slain. `seed`
/// picks its words; it comes from the fight, so that telling draws nothing from the server's shared sequence.
void tellDeed(Account& account, int type, int dunID, int monID, int seed);

}
