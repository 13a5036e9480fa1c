#pragma once

#include <algorithm>
#include <vector>

#include "base/callback.h"
#include "base/error.h"

namespace engine {

/// Listeners by topic. One that is removed during a call is not called any more; one that is added waits for the next.
template <class Topic, class... Args>
class Listeners {
public:
    int add(Topic topic, Callback<void(Args...)> listener) {
        entries_.push_back({++lastId_, topic, std::move(listener)});
        return lastId_;
    }

    void remove(int id) {
        std::erase_if(entries_, [id](const Entry& entry) { return entry.id == id; });
    }

    void clear() { std::vector<Entry>().swap(entries_); }

    void call(Topic topic, Args... args) {
        for (const Entry& entry : std::vector<Entry>(entries_)) {
            if (entry.topic == topic && holds(entry.id)) protect([&] { entry.listener(args...); });
        }
    }

private:
    struct Entry {
        int id;
        Topic topic;
        Callback<void(Args...)> listener;
    };

    bool holds(int id) const {
        return std::any_of(entries_.begin(), entries_.end(), [id](const Entry& entry) { return entry.id == id; });
    }

    std::vector<Entry> entries_;
    int lastId_ = 0;
};

}
