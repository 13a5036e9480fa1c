#pragma once

namespace standin {

class Account;

/// The player is sent into that tower-defence stage, from that star of the wild map (0 for none); its result is
/// taken once.
void startTdStage(Account& account, int stageID, int starID);

}
