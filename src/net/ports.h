#pragma once

#include "base/wire/record_type.h"

/// What the connection and the HTTP service ask of the layers above them.
namespace net::ports {

// Defined in model/user/.

bool isKick();
/// Starts the loading of the models.
void afterLogin();
/// Tells the server of a failed protection check.
void report(int code);

// Defined in model/gm/.

void sendError(const std::string& tag, const std::string& content);

// Defined in devtools/: the console, and the packet log of the load test.

void logError(const std::string& text);
void logQueuedRequest(std::int64_t session, std::string_view cmd, int tag, wire::RecordView args);
void logSentRequest(std::int64_t session, std::string_view frame);
void logReply(std::int64_t session, wire::RecordView reply);

}
