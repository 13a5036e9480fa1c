#pragma once

#include <optional>
#include <type_traits>

namespace CsvParser {

/// How many times `clearCache` has run: what is worked out from the sheets and kept goes with the sheets that it read.
int generation();

/// What `build`, a lambda, works out from the sheets, kept until they are dropped. Each lambda keeps its own:
///
///     const auto& deepest = CsvParser::kept([] { return deepestByGroup(CsvParser::getCsvList("actv_stage_rank")); });
template <class Build>
const std::invoke_result_t<Build>& kept(Build build) {
    static std::optional<std::invoke_result_t<Build>> value;
    static int readIn = 0;
    if (!value || readIn != generation()) {
        value.reset();
        value.emplace(build());
        readIn = generation();
    }
    return *value;
}

}
