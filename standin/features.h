#pragma once

namespace standin {

class Server;

/// Registers the handlers of every feature.
void addFeatures(Server& server);

}
