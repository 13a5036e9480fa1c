/*
 * Offers one of two ways out of a run: the caller's hand-in step once the goal is met, otherwise a
 * lossy exit to the camp.
 */
#include "view/quest/errand_screen.h"

#include "model/dungeon/dungeon_lifecycle.h"
#include "model/dungeon/dungeon_reports.h"

void ErrandScreen::initWayOut(const Callback<void()>& onFinish) {
    const bool isPassed = InfoDungeon::isPassed().isPassed;
    show("bt_finish", isPassed);
    show("bt_exit", !isPassed);
    if (isPassed) {
        button("bt_finish", [onFinish] { onFinish(); });
    } else {
        button("bt_exit", [] { InfoDungeon::exit(InfoDungeon::ExitKind::Lossy, InfoDungeon::enterCamp); });
    }
}
