/*
 * Turns an entry of the server list into a status with its label and colour.
 */
#include "model/user/world_utils.h"

#include "runtime/localization.h"
#include "ui/style.h"

namespace WorldUtils {

ServerStatus getStatus(const proto::serverEntry& server) {
    // With an address but open state 0, a server is Maintenance and closing; without an address,
    // it is Maintenance only.
    const bool isClosing = !server.addr.empty() && server.server_open_state != 1;
    Status status = server.server_register_state == 1 ? Status::Normal : Status::Full;
    if (server.addr.empty() || isClosing) status = Status::Maintenance;
    return {status, getStatusLabel(status), isClosing};
}

StatusLabel getStatusLabel(Status status) {
    if (status == Status::Normal) return {getSrcText("正常"), Style::green};
    if (status == Status::Full) return {getSrcText("爆满"), Style::red};
    return {getSrcText("维护"), Style::gray};
}

}
