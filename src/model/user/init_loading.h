#pragma once

#include "base/wire/record_type.h"
#include "net/reply.h"

#include <vector>

/// The rows of login_tables.cpp.
namespace InfoUser::loading {

struct Step {
    void (*query)(OnSuccess onSuccess, OnError onFailure);
    /// A source text.
    const char* text;
};

/// Hands one part of a batch reply to its model. An `Error` if the reply lacks it.
using Route = void (*)(const wire::Parts& parts);

template <class Query, auto onQuery>
void route(const wire::Parts& parts) {
    onQuery(parts.get<Query>());
}

extern const std::vector<Step> kSteps;
extern const std::vector<Route> kDustRoutes;
extern const std::vector<Route> kActvRoutes;
extern const std::vector<Route> kMainRoutes;

}
