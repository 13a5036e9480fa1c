#include "view/core/frame_core_over.h"

#include "base/checked_math.h"
#include "model/core/info_core.h"
#include "model/dungeon/dungeon_lifecycle.h"
#include "runtime/time.h"
#include "ui/pop_manager.h"
#include "ui/style.h"

void FRAME_core_over::open(const proto::coreWeekRecord& record) {
    const auto screen = make<FRAME_core_over>(record);
    screen->noCloseByKey = true;
    // The pop-up mask, see-through, swallows the taps behind it.
    PopManager::open(screen, {.maskOpacity = 0});
}

void FRAME_core_over::initUI() {
    // A tap beside the result is swallowed: the stack's mask would close it and leave the party lying on the field.
    coverScreen();
    blockTouches("bg");
    const LabelStyle shown{.color = Style::font3, .align = Style::left};
    replaceLabelOnFlag("flag_wave", {countWithinInt(*record_.wave)}, shown);
    createLabelOnFlag("flag_time", Time::showSec(static_cast<double>(*record_.time)), shown);
    replaceLabelOnFlag("flag_best_wave", {countWithinInt(*record_.best_wave)}, shown);
    createLabelOnFlag("flag_best_time", Time::showSec(static_cast<double>(*record_.best_time)), shown);
    button("confirm_pb", [] { InfoDungeon::enterCamp(); });
    button("retry_pb", [] { InfoCore::retry(); });
}
