#pragma once

#include "base/callback.h"
#include "base/wire/record_type.h"

#include <vector>

namespace standin {

/// What one request has done so far, so that a handler may change state and push before it knows whether it refuses.
class Transaction {
public:
    /// Keeps a copy of the record, unless it has one.
    void keep(const wire::AnyRecord& record);
    void defer(Callback<void()> effect) { effects_.push_back(std::move(effect)); }

    /// Runs the effects, in order.
    void commit() const;
    /// Puts every kept record back as it was, in place.
    void undo() const;

private:
    struct Kept {
        wire::AnyRecord record;
        wire::AnyRecord before;
    };

    std::vector<Kept> kept_;
    std::vector<Callback<void()>> effects_;
};

}
