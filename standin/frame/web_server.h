#pragma once

#include "base/callback.h"
#include "base/value.h"

#include <memory>
#include <string>
#include <vector>

namespace standin {

struct WebRequest {
    std::string method;
    /// Outside input: check it before it names a file.
    std::string path;
    /// The query's and the form's fields, as texts. `proto::fromValue` makes a record of them.
    Value fields;
};

struct WebAnswer {
    int status = 200;
    std::string body;
    /// How long the answer is held back.
    double delaySeconds = 0;
};

/// What keeps idle or greedy clients from locking others out.
struct WebLimits {
    /// A connection that has sent nothing for so long is closed. An answer held back does not count.
    int idleSeconds = 30;
    /// Connections from one address beyond these are refused.
    int perAddress = 64;
};

/// The world, centre and resource servers, on one loopback port. A later route replaces an earlier one of its name.
class WebServer {
public:
    /// With 0, any free port.
    explicit WebServer(int port, WebLimits limits = {});
    ~WebServer();

    int port() const;
    /// "127.0.0.1:port".
    std::string address() const;

    /// Answers "?cmd=NAME" in JSON. A `Refusal` becomes its `err`.
    void onCommand(const std::string& cmd, Callback<Value(const WebRequest&)> handler);
    /// Answers the paths that begin so; the longest beginning wins.
    void onPath(const std::string& prefix, Callback<WebAnswer(const WebRequest&)> handler);

    void poll();

    // For tests.

    /// The next request for that command, or that whole path, gets this answer in place of its own.
    void answerNext(const std::string& cmdOrPath, WebAnswer answer);
    /// While it is not, every request's connection is closed without an answer.
    void setReachable(bool isReachable);
    /// How many answers are being held back.
    int heldCount() const;
    /// `observer` sees every request as it comes.
    void observe(Callback<void(const WebRequest&)> observer);

private:
    struct Core;
    std::unique_ptr<Core> core_;
};

}
