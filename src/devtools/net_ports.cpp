/*
 * Writes network error texts to the developer console, while the request and reply hooks go to
 * NOT_BUILT and leave their arguments unread.
 */
#include "net/ports.h"

#include "base/not_built.h"
#include "devtools/console/console.h"

namespace net::ports {

void logError(const std::string& text) {
    Console::log(text);
}

void logQueuedRequest(std::int64_t, std::string_view, int, wire::RecordView) {
    NOT_BUILT("BenchHelper::setSession");
}

void logSentRequest(std::int64_t, std::string_view) {
    NOT_BUILT("BenchHelper::onSend");
}

void logReply(std::int64_t, wire::RecordView) {
    NOT_BUILT("BenchHelper::onResponse");
}

}
