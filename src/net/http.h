#pragma once

#include "base/callback.h"
#include "base/value.h"

#include <string>
#include <vector>

/// Form requests that are answered in JSON: the world, centre and gate servers. A request is repeated while it fails or
/// stalls. Values that go into the URL itself need `engine::http::escape`.
namespace Http {

enum class Failure {
    Network = 1, ///< no attempt got through
    Status = 2,  ///< the status was not 200
    NotJson = 3, ///< the answer was no JSON object
};

/// Takes the reply, also one with `err`, which has been shown by then. `proto::fromValue` makes a record of it.
using OnAnswer = Callback<void(const Value& reply)>;

struct Options {
    std::string mode = "POST";
    Callback<void(Failure)> onFailure;
};

/// Each member of `params` is a form field; `proto::toValue` makes them of a record. Returns the request's session.
/// Repeats wait on the running scene's clock, and a request without a callback is not repeated.
int request(const std::string& url, const Value& params = {}, OnAnswer callback = {}, Options options = {});

/// No attempt of that request is repeated any more, and none that fails to get through calls `onFailure`.
void cancelRetry(int session);
/// The same for the request that was started last.
void cancelPreRetry();

/// One entry of a synchronisation block's value. A key that reads as a number is one.
struct SyncEntry {
    Value key;
    Value value;
};

/// Sets the one handler of a key of the blocks "sync_remove" and "sync".
void listenSync(const std::string& key, Callback<void(const std::vector<SyncEntry>&)> handler);

/// Posts a fixed form to the test host and logs how it went.
void testRequest();

}
