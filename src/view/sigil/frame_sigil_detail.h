#pragma once

#include "base/callback.h"
#include "base/ref.h"

#include <cstdint>
#include <vector>

namespace engine {
class Node;
}
namespace proto {
struct sigilInfo;
}

/// The pop-up of one sigil.
class FRAME_sigil_detail {
public:
    enum class OPEN_TYPE : std::uint8_t { NONE, DROP };

    /// One for each button, in order. Each is given what to pass to `PopManager::closeTo`.
    using Actions = std::vector<Callback<void(const Ref<engine::Node>& popUp)>>;

    static void open(const Ref<const proto::sigilInfo>& sigilInfo, OPEN_TYPE openType = OPEN_TYPE::NONE,
                     Actions actions = {});
};
