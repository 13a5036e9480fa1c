#pragma once

#include "net/reply.h"

/// The values that the whole server shares.
namespace InfoWorld {

void query(OnSuccess onSuccess = {}, OnError onFailure = {});
/// The deepest area of the abyss that the server has opened.
int getAbyssArea();

}
