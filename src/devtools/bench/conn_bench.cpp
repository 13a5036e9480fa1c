/*
 * Times each request of a load-test player: the clock is read before the request is handed to the
 * game connection and again in the reply, and the difference goes to the callback as the lag.
 */
#include "devtools/bench/conn_bench.h"

#include "base/error.h"
#include "base/wire/record.h"
#include "net/err_code.h"
#include "runtime/time.h"

ConnBench::~ConnBench() = default;

void ConnBench::request(std::string_view cmd, wire::RecordRef args, const wire::RecordType& replyType,
                        OnReply callback) {
    const double calledAt = Time::time();
    GameConnection::request(cmd, args, replyType, [calledAt, callback](const wire::AnyRecord& reply) {
        if (callback) callback(reply, Time::time() - calledAt);
    });
}

void ConnBench::onRefused(std::string_view, const std::string& err) {
    if (!err.empty()) protect([&] { ErrCode::onErr(err); });
}
