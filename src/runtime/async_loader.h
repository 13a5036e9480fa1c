#pragma once

#include "base/callback.h"
#include "base/ref.h"

#include <optional>
#include <string>
#include <vector>

/// Runs asynchronous steps one after another. Made by `make`; a step that is under way keeps it alive.
class AsyncLoader : public Object {
public:
    /// Calls exactly one of the two, once, now or later.
    using Step = Callback<void(Callback<void()> done, Callback<void()> fail)>;
    /// The message is that of the step that comes next; absent after the last.
    using OnProgress = Callback<void(int finished, int count, const std::optional<std::string>& message)>;

    void add(Step step, std::string message = {});
    int count() const { return static_cast<int>(steps_.size()); }

    void start(Callback<void()> onSuccess, Callback<void()> onFailure = {}, OnProgress onProgress = {});
    void next();
    /// No further step runs, and success never comes.
    void stop() { stopped_ = true; }

private:
    struct Entry {
        Step step;
        std::string message;
    };

    void reportProgress(int finished) const;

    std::vector<Entry> steps_;
    int finished_ = 0;
    bool stopped_ = false;
    Callback<void()> onSuccess_;
    Callback<void()> onFailure_;
    OnProgress onProgress_;
};
