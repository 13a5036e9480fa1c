/*
 * Receives four kinds of push and passes them on as `kNotice` or `kMarquee`; notices and fixed
 * marquees without a sheet row are dropped. Some notices also act on the way: tower invitations
 * are stacked with their time of arrival, and two ids are handed to the arena and the pet feed.
 */
#include "model/notice/info_notify.h"

#include "model/arena/info_arena.h"
#include "model/pet/info_pet_feed.h"
#include "net/connection.h"
#include "runtime/cookie.h"
#include "runtime/csv_parser.h"
#include "runtime/global.h"
#include "runtime/notify.h"
#include "runtime/string_util.h"
#include "runtime/time.h"

namespace InfoNotify {
namespace {

constexpr int kArenaReplayNotice = 500001;
constexpr int kPetFedNotice = 700001;

std::vector<DatedNotice> towerStack;

}

void init() {
    Connection::listen<proto::notify_push>(onPushNotify);
    Connection::listen<proto::marquee_push>(onPushMarquee);
    Connection::listen<proto::marquee_instant_push>(onPushMarqueeInstant);
    Connection::listen<proto::marquee_fixed_push>(onPushMarqueeFixed);
}

void onPushNotify(const proto::noticeInfo& notice) {
    const Row row = CsvParser::getCsvData("notify", notice.notice_id);
    if (!row) return;
    // Stacked before the event goes out, so a listener to `kNotice` already finds the invitation
    // in `getTowerStack`.
    if (row.integer("type") == kTowerInvitation) towerStack.push_back({notice, Time::now()});
    if (notice.notice_id == kArenaReplayNotice) InfoArena::replayAdd();
    if (notice.notice_id == kPetFedNotice) InfoPetFeed::onVisitFeed();
    notify::dispatch(kNotice, notice);
}

void onPushMarquee(const proto::marqueeInfo& marquee) {
    notify::dispatch(kMarquee, marquee);
}

void onPushMarqueeInstant(const proto::marquee_instant_push& marquee) {
    if (marquee.msg.has()) notify::dispatch(kMarquee, {.msg = marquee.msg});
}

void onPushMarqueeFixed(const proto::marquee_fixed_push& marquee) {
    if (!global.loginFrameOver) return;
    const Row row = CsvParser::getCsvData("marquee", marquee.id);
    // Festival rows pass only while the cookie reads 1; other rows ignore it.
    if (!row || (row.integer("is_festival") == 1 && Cookie::get("isShowMarquee").integer(1) != 1)) return;
    const std::vector<Cell> texts(marquee.replace.begin(), marquee.replace.end());
    notify::dispatch(kMarquee, {.msg = StringUtil::replaceWith(row.text("text"), texts)});
}

std::vector<DatedNotice> getTowerStack() {
    // `data.time` is a duration counted from arrival: an invitation that came at 1000 with 60 is
    // gone at 1060. Expired ones are removed only here, when the stack is read.
    std::erase_if(towerStack, [now = Time::now()](const DatedNotice& invitation) {
        return invitation.time + static_cast<double>(*invitation.data.time) <= now;
    });
    return towerStack;
}

}
