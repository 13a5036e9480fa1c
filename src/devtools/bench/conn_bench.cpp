#include "devtools/bench/conn_bench.h"

#include "base/wire/record.h"
#include "net/err_code.h"
#include "runtime/time.h"

ConnBench::~ConnBench() = default;

void ConnBench::request(std::string_view cmd, wire::RecordRef args, const wire::RecordType& replyType,
                        OnReply callback) {
    const double calledAt = Time::time();
    GameConnection::request(cmd, args, replyType, [calledAt, callback](const wire::AnyRecord& reply) {
        // The load-test scene silences the error codes; the caller reads "err" itself.
        const Value err = proto::getField(reply, "err");
        if (err.isText() && !err.text().empty()) ErrCode::onErr(err.text());
        if (callback) callback(reply, Time::time() - calledAt);
    });
}

void ConnBench::showErr(const Field<std::string>& err) {
    if (err.has() && !err->empty()) ErrCode::onErr(*err);
}
