#pragma once

#include "engine/color.h"
#include "proto/login.h"

/// What the world server's list says of a server.
namespace WorldUtils {

enum class Status { Normal = 1, Full, Maintenance };

struct StatusLabel {
    std::string text;
    engine::Color color;
};

struct ServerStatus {
    Status status = Status::Normal;
    StatusLabel label;
    /// It is under maintenance but still has an address, and so may be chosen.
    bool isClosing = false;
};

ServerStatus getStatus(const proto::serverEntry& server);
StatusLabel getStatusLabel(Status status);

}
