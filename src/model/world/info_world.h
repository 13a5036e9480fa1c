#pragma once

#include "net/reply.h"

/// The values that the whole server shares.
namespace InfoWorld {

void query(OnSuccess onSuccess = {}, OnError onFailure = {});

}
