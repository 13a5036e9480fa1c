#pragma once

#include <string>

namespace standin {
class Server;
}

/// A ranked stage's event on the stand-in's schedule, shown two days ago, begun a day ago and running five more days,
/// with its shop open a day past its end. The title is in both languages: "cn:...|en:...".
void putRunningStageEvent(standin::Server& server, int actvID, const std::string& title);
