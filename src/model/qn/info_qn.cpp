/*
 * Fetches and submits questionnaire answers over HTTP and mirrors them in `data`, which changes
 * only when a request succeeds. Both calls go through `post`, which tells failure from success by
 * the reply's `err` field.
 */
#include "model/qn/info_qn.h"

#include "base/value.h"
#include "net/http.h"
#include "runtime/config.h"

#include <fmt/format.h>

namespace InfoQn {
namespace {

std::map<std::int64_t, std::string> data;

void post(const std::string& path, const Value& params, Callback<void(const Value&)> onSuccess,
          Callback<void()> onFailure) {
    // Captures copies, since the handler may run after `post` has returned.
    Http::request(fmt::format("http://{}/{}", CONFIG.world_addr, path), params, [=](const Value& reply) {
        if (reply["err"].isSet()) return onFailure();
        onSuccess(reply);
    });
}

}

void query(OnSuccess onSuccess, Callback<void()> onFailure) {
    post(
        "qn/query", Value::object(),
        [onSuccess](const Value& reply) {
            // Cleared only now, so the old answers stay readable while the request runs.
            data.clear();
            for (const Value& entry : reply["list"].items()) data[entry["qn_id"].integer()] = entry["content"].text();
            onSuccess();
        },
        onFailure);
}

void commit(std::int64_t qnID, const std::string& content, OnSuccess onSuccess, Callback<void()> onFailure) {
    post(
        "qn/commit", Value::object({{"qn_id", qnID}, {"content", content}}),
        [=](const Value&) {
            // Keeps the text that was sent; the reply's content is not read.
            data[qnID] = content;
            onSuccess();
        },
        onFailure);
}

const std::map<std::int64_t, std::string>& getData() {
    return data;
}

}
