#pragma once

#include "base/wire/protocol.h"

namespace net {

/// Reads the three packaged schema texts. One that is missing or wrong is an `Error`.
wire::SchemaTexts readSchemaTexts();

/// The schema sets that all connections share, built on first use.
const wire::Protocol& protocol();
/// Drops the schema sets, which the next use reads from the files found then: for a process that starts one client
/// after another, each with its own pack.
void forgetProtocol();

}
