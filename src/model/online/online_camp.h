#pragma once

#include "net/reply.h"

/// The maps that several players share.
namespace OnlineCamp {

bool isOnlineStage();
void recover(OnSuccess onSuccess = {}, OnError onFailure = {});

}
