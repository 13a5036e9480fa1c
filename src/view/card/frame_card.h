#pragma once

#include "base/ref.h"

namespace proto {
struct cardInfo;
}

/// The pop-up of one card.
class FRAME_card {
public:
    /// For a card that the player does not own.
    static void openPreview(const Ref<const proto::cardInfo>& cardInfo);
};
