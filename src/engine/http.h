#pragma once

#include "base/callback.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

/// HTTP and HTTPS, and no other scheme. Certificates are checked against the system's. Transfers are polled once a
/// frame, and their callbacks run only then.
namespace engine::http {

struct Request {
    std::string url;
    std::string method = "GET";
    /// The body; of a GET, more of the query.
    std::vector<std::pair<std::string, std::string>> form;
    double timeoutSeconds = 60;
};

struct Response {
    /// 0 when no answer came; the error then says why.
    int status = 0;
    std::string body;
    int errorCode = 0;
    std::string errorMessage;

    bool failed() const { return errorCode != 0; }
};

/// The bytes of the body so far. The total is 0 while it is unknown.
struct Progress {
    std::int64_t received = 0;
    std::int64_t total = 0;
};

/// `onProgress` runs in every frame from the sending of the request to its end. Returns the id for `cancel`, or 0,
/// with no callback to come, when no request can be made of it.
int send(const Request& request, Callback<void(const Response&)> onDone, Callback<void(Progress)> onProgress = {});

/// No callback comes after this. An unknown id is ignored.
void cancel(int id);

/// `text` as a value in a URL or a form.
std::string escape(std::string_view text);

/// Moves the bytes of all transfers, runs no callback, and returns how many are still under way.
int poll();

}
