#pragma once

#include <cstddef>
#include <vector>

/// What the connections of this process have moved, as it counts them. A test whose client runs in another process
/// exchanges these counts with it to see the same frames on every run, as `network::isSettled` lets one process do.
namespace engine::network {

struct Traffic {
    std::size_t sent = 0;
    std::size_t received = 0;
};

/// Over the open connection between these two loopback ports; none when there is no such connection.
Traffic trafficBetween(int localPort, int peerPort);

/// The local ports of this process's open connections to that port.
std::vector<int> portsConnectedTo(int peerPort);

}
