/*
 * Runs the added steps one at a time: start stores the handlers and reports progress 0, next
 * launches the step at finished_, and that step's done callback reports, counts and calls next
 * again. The chain ends in the success handler, in the failure handler or silently after stop.
 */
#include "runtime/async_loader.h"

#include "base/error.h"

void AsyncLoader::add(Step step, std::string message) {
    steps_.push_back({std::move(step), std::move(message)});
}

void AsyncLoader::start(Callback<void()> onSuccess, Callback<void()> onFailure, OnProgress onProgress) {
    // Keeps the loader alive through this call even if a handler drops the last outside reference.
    const auto running = refOf(this);
    onSuccess_ = std::move(onSuccess);
    onFailure_ = std::move(onFailure);
    onProgress_ = std::move(onProgress);
    reportProgress(0);
    next();
}

void AsyncLoader::next() {
    if (stopped_) return;
    if (finished_ >= count()) return onSuccess_();
    const auto self = refOf(this);
    const auto done = [self] {
        self->reportProgress(self->finished_ + 1);
        ++self->finished_;
        self->next();
    };
    // A failure leaves finished_ unchanged, so another next() would run the same step again.
    checkedAt(steps_, finished_).step(done, [self] { self->onFailure_(); });
}

void AsyncLoader::reportProgress(int finished) const {
    const auto message = finished < count() ? std::optional(checkedAt(steps_, finished).message) : std::nullopt;
    onProgress_(finished, count(), message);
}
