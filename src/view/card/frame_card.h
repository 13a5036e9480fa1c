#pragma once

#include "base/callback.h"
#include "base/ref.h"

#include <cstdint>
#include <vector>

namespace engine {
class Node;
}
namespace proto {
struct cardInfo;
}

/// The pop-up of one card.
class FRAME_card {
public:
    enum class OPEN_TYPE : std::uint8_t { NONE, EQUIPON, EQUIPOFF, PICK, DROP, REMOVE, DROP_EQUIPON, SHOW, LOOK };

    /// One for each button, in order. Each is given what to pass to `PopManager::closeTo`.
    using Actions = std::vector<Callback<void(const Ref<engine::Node>& popUp)>>;

    static void open(const Ref<const proto::cardInfo>& cardInfo, OPEN_TYPE openType = OPEN_TYPE::NONE,
                     Actions actions = {});
    /// Only to look at.
    static void openPreview(const Ref<const proto::cardInfo>& cardInfo, OPEN_TYPE openType = OPEN_TYPE::NONE);
};
