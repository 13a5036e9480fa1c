/*
 * Loads the models after a login as a chain of steps taken from `kSteps`, with one loader at a
 * time, and answers the batch queries, each of which fetches many models in one request and hands
 * the parts of the reply to their routes. When the chain is done, the connection is marked as in
 * game before the caller hears of it.
 */
#include "model/user/init_loading.h"

#include "model/user/info_user.h"
#include "model/world/info_world.h"
#include "net/connection.h"
#include "runtime/async_loader.h"
#include "runtime/config.h"
#include "runtime/localization.h"
#include "runtime/log.h"
#include "runtime/looper.h"
#include "runtime/ta_helper.h"
#include "runtime/time.h"

namespace InfoUser {
namespace {

constexpr int kProbeFrames = 30;

// Stays set after a loading has ended, until the next one starts or stopLoadInitData empties it.
Ref<AsyncLoader> loader;

template <class Batch>
void queryBatch(const std::vector<loading::Route>& routes, OnSuccess onSuccess, OnError onFailure) {
    // `routes` is captured by reference and must outlive the reply, as the global tables passed
    // below do. If a part is missing, the batch fails with an empty message, but the models routed
    // before it keep their new data.
    const auto onReply = [&routes, onSuccess, onFailure](const typename Batch::Reply& reply) {
        const bool isWhole = protect([&] {
            for (const loading::Route route : routes) route(reply.parts);
        });
        isWhole ? onSuccess() : onFailure("");
    };
    Connection::request(Batch{}, onReply, onFailure);
}

// The next probe is set up by the answer to the last, so no two overlap.
void probeLatency() {
    InfoWorld::query([sent = Time::time()] {
        Log::print("ping: {:.3f} s", Time::time() - sent);
        Looper::setTimeout(probeLatency, kProbeFrames);
    });
}

}

void loadInitData(OnSuccess onSuccess, OnSuccess onFailure, OnProgress onProgress, bool isReconn) {
    Log::verbose("loading the models{}", isReconn ? " after a reconnect" : "");
    // In this mode nothing is loaded and none of the callbacks run.
    if (CONFIG.ping) return probeLatency();

    stopLoadInitData();
    loader = make<AsyncLoader>();
    for (const auto& [query, text] : loading::kSteps) {
        loader->add([query](OnSuccess done, OnSuccess failed) { query(done, failed); }, getSrcText(text));
    }
    const auto onLoaded = [onSuccess] {
        Connection::ingame = true;
        if (CONFIG.is_ta) TaHelper::taUserSet();
        onSuccess();
    };
    loader->start(onLoaded, onFailure, onProgress);
}

void stopLoadInitData() {
    // `loader` is emptied before the stop, so anything that the stop sets off already finds no
    // loading under way.
    if (const auto running = std::exchange(loader, {})) running->stop();
}

void initQuery(OnSuccess onSuccess, OnError onFailure) {
    queryBatch<proto::user_init_query>(loading::kMainRoutes, onSuccess, onFailure);
}

void initQueryDust(OnSuccess onSuccess, OnError onFailure) {
    queryBatch<proto::user_init_query_dust>(loading::kDustRoutes, onSuccess, onFailure);
}

void initQueryActv(OnSuccess onSuccess, OnError onFailure) {
    queryBatch<proto::user_init_query_actv>(loading::kActvRoutes, onSuccess, onFailure);
}

}
