#pragma once

#include "net/reply.h"

/// The reply handler of a model's query: hands the reply to `load`, and then calls `onSuccess`.
template <class Record>
auto loadThen(void (*load)(const Record&), OnSuccess onSuccess) {
    return [=](const Record& reply) {
        load(reply);
        onSuccess();
    };
}
