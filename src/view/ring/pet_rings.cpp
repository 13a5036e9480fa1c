// The ring of the menagerie, which leads to every screen that changes pets.
#include "model/home/info_home.h"
#include "model/params/info_params.h"
#include "model/user/info_function.h"
#include "runtime/localization.h"
#include "ui/alert.h"
#include "view/pet/frame_pet_equip_compose.h"
#include "view/pet/frame_pet_exchange.h"
#include "view/pet/frame_pet_feed.h"
#include "view/pet/frame_pet_quality.h"
#include "view/pet/frame_pet_sell.h"
#include "view/pet/frame_pet_synth.h"
#include "view/pet/frame_pet_transfer.h"
#include "view/ring/ring_parts.h"

namespace Rings {
namespace {

constexpr int kFusionFeature = 10091;
constexpr double kSpeechFrames = 120;

// Only the exact value 1 counts as on.
bool isParamOn(const char* code) {
    return InfoParams::getValue(code) == 1;
}

/// Shown while the server's switch is on, and tested again at the tap.
void offerWhileOn(const Ring& ring, int index, const char* code, const Action& action) {
    ring->setButtonVisible(index, isParamOn(code));
    ring->setAction(index, [code, action] {
        // If the switch went off while the ring was open, the tap does nothing and shows no
        // message.
        if (isParamOn(code)) action();
    });
}

}

// The numbers are button positions in the "nav_pet" layout and have to match it.
Ring NAV_pet(Owner npc) {
    const Ring ring = openRing(npc, "nav_pet");
    ring->setAction(1, [npc] {
        // The list is read at the tap, so pets gained or lost since the ring opened are counted.
        // An empty list gives a toast instead of an empty screen.
        if (FRAME_pet_transfer::getPetList().empty()) return Alert::open(getSrcText("没有可进化的宠物"));
        FRAME_pet_transfer::open(npc);
    });
    ring->setBuildingLvupIndex(2);
    ring->setAction(3, [npc] { FRAME_pet_equip_compose::open(npc); });
    // Only the visibility depends on the feature, and it is settled as the ring opens; the action
    // below is set in either case.
    showIfOpen(ring, 4, kFusionFeature);
    ring->setAction(4, [npc] {
        if (!FRAME_pet_synth::getPetList().empty()) return FRAME_pet_synth::open(npc);
        Alert::open(getSrcText("没有可融合的宠物"));
        // After the toast the character adds in a speech bubble which pets qualify.
        npc->say(getSrcText("2星及以上宠物可以融合哦"), kSpeechFrames);
    });
    offerWhileOn(ring, 5, "pet_replace", [npc] { FRAME_pet_exchange::open(npc); });
    offerWhileOn(ring, 6, "pet_quality_up", [npc] { FRAME_pet_quality::open(npc); });
    ring->setAction(7, [npc] { FRAME_pet_sell::open(npc); });
    return ring;
}

Ring NAV_pet_feed(Owner npc) {
    const Ring ring = openRing(npc, "nav_pet_feed");
    ring->setAction(1, [npc] {
        // Read through the unit at the tap, so the screen gets the data that the pet has then.
        const Value& feed = npc->feedData;
        const int pos = static_cast<int>(feed["pos"].number());
        // The cast drops what open returns; the lambda also ends without a value on the other
        // path, so its return type has to be void.
        if (InfoHome::isSelf()) return static_cast<void>(FRAME_pet_feed_feed::open(pos));
        // On a visit the pet is another player's, so its base id and feed data are passed along
        // with the position.
        FRAME_pet_feed_feed::openVisit(pos,
                                       {.base_id = static_cast<int>(feed["pet_base_id"].number()), .feedData = feed});
    });
    return ring;
}

}
