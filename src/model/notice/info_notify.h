#pragma once

#include "proto/notice.h"
#include "runtime/event_listener.h"

#include <vector>

/// The server's notices and marquees, which it passes on as events.
namespace InfoNotify {

inline constexpr Signal<proto::noticeInfo> kNotice{"notify_push"};
inline constexpr Signal<proto::marqueeInfo> kMarquee{"marquee_push"};

/// The `type` of a row of "notify".
enum NoticeType : int { kLine = 0, kTowerInvitation = 1 };

struct DatedNotice {
    proto::noticeInfo data;
    /// When it came, on the server's clock.
    double time = 0;
};

void init();
void onPushNotify(const proto::noticeInfo& notice);
void onPushMarquee(const proto::marqueeInfo& marquee);
void onPushMarqueeInstant(const proto::marquee_instant_push& marquee);
/// Dropped before the player has passed the login screen.
void onPushMarqueeFixed(const proto::marquee_fixed_push& marquee);

/// The tower invitations that still run, oldest first.
std::vector<DatedNotice> getTowerStack();

}
