/*
 * Sets up a load-test run and starts it. Edits of the settings and intervals and taps on the
 * switches are written to the cookies at once, and the screen is filled from the same keys.
 * `start` reads the settings from their boxes but the switches and intervals from the cookies. It
 * then hands the scene the settings, a map of the events to play and a list of the events to
 * count.
 */
#include "devtools/bench/frame_benchmark_ready.h"

#include "devtools/bench/benchmark.h"
#include "engine/edit_box.h"
#include "runtime/cell.h"
#include "runtime/cookie.h"
#include "runtime/localization.h"
#include "runtime/time.h"
#include "ui/alert.h"
#include "ui/style.h"
#include "ui/ui_component.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double kCellHeight = 50;
constexpr double kEditOpacity = 200;
constexpr double kRowOpacity = 100;
constexpr double kHolderOpacity = 100;

/// A setting of the run: its box, its key on the device, and its default.
struct Setting {
    const char* box;
    const char* key;
    double fallback;
};

constexpr Setting kMax{"eb_max", "benchmark_params_max", 1000};
constexpr Setting kSpeed{"eb_speed", "benchmark_params_speed", 1};
constexpr Setting kLogInterval{"eb_log_interval", "benchmark_params_log_interval", 10};
constexpr Setting kLogMax{"eb_log_max", "benchmark_params_log_max", 100};
constexpr Setting kSettings[] = {kMax, kSpeed, kLogInterval, kLogMax};

double numberOr(const std::string& text, double fallback) {
    return toNumber(text).value_or(fallback);
}

/// A count of players or of log entries, held to what a count can be: a huge entry is the most, not an overflow.
int countOf(double value) {
    // 2.9 gives 2 and -4 gives 0. The clamp has to come before the cast, since casting a double
    // outside the range of int is undefined.
    return static_cast<int>(std::clamp(std::floor(value), 0.0, double{std::numeric_limits<int>::max()}));
}

// A missing value, or one that is not a number, gives the setting's default.
double stored(const Setting& setting) {
    const Value value = Cookie::get(setting.key);
    return value.isNumber() ? value.number() : setting.fallback;
}

std::string shown(double value) {
    return fmt::format("{}", value);
}

}

// ---- The event rows

LIST_benchmark_event::LIST_benchmark_event(const engine::Rect& box)
    : ListOf(box, {.cell = "cell_benchmark_event", .extent = kCellHeight}) {}

void LIST_benchmark_event::onCellInit(UILayout& ui, const BenchEvent& event, int) {
    ui.createLabelOnFlag("flag_name", getSrcText(event.name), {.noLocal = true});
    const Value storedInterval = Cookie::get(FRAME_benchmark_ready::kIntervalKey + event.id);
    // Blue marks an interval that differs from the default; a stored value equal to the default
    // keeps the plain colour.
    const bool isChanged = storedInterval.isNumber() && storedInterval.number() != event.defaultInterval;
    ui.createLabelOnFlag("flag_value", shown(FRAME_benchmark_ready::intervalOf(event)),
                         {.color = isChanged ? std::optional(Style::blue) : std::nullopt, .noLocal = true});
    // A cell that is filled again already has its box, which is reused. Its text and handler are
    // set anew, so that an edit goes to the event the row shows now.
    Ref<engine::EditBox> box = ui.getEditBoxByTag("bt_modify");
    if (!box) box = ui.createEditBoxOnComponent("bt_modify");
    box->setOpacity(kEditOpacity);
    box->setText("");
    box->setHandler([this, event](engine::EditEvent happened, engine::EditBox& edited) {
        // The box empties when editing begins, so the typed interval replaces the old text instead
        // of being added to it.
        if (happened == engine::EditEvent::Began) edited.setText("");
        if (happened == engine::EditEvent::Ended && onModify_) onModify_(event, edited.getText());
    });
    ui.show("open", FRAME_benchmark_ready::isOpen(event.id));
    ui.component("bg")->setOpacity(kRowOpacity);
    ui.button("bt_open", [this, event] {
        if (onSwitch_) onSwitch_(event);
    });
}

// ---- The screen

FRAME_benchmark_ready::FRAME_benchmark_ready(Benchmark& scene)
    : UI_base("frame_benchmark_ready", BIG_TYPE::FULL), scene_(&scene) {}

bool FRAME_benchmark_ready::isOpen(const std::string& id) {
    const Value value = Cookie::get(kOpenKey + id);
    // Only a stored false turns an event off.
    return !value.isBool() || value.boolean();
}

double FRAME_benchmark_ready::intervalOf(const BenchEvent& event) {
    const Value value = Cookie::get(kIntervalKey + event.id);
    return value.isNumber() ? value.number() : event.defaultInterval;
}

// The code is not stored, so it stays empty here.
BenchParams FRAME_benchmark_ready::storedParams() {
    return {.max = countOf(stored(kMax)),
            .speed = stored(kSpeed),
            .logInterval = stored(kLogInterval),
            .logMax = countOf(stored(kLogMax))};
}

void FRAME_benchmark_ready::initUI() {
    const auto name = createEditBoxOnComponent("eb_code");
    // The clock's whole second makes the proposed code differ from that of an earlier run, so the
    // players sign in under new names unless an old code is typed.
    name->setText(fmt::format("Ben{}_", static_cast<std::int64_t>(std::floor(Time::time()))));
    for (const Setting& setting : kSettings) {
        const auto box =
            createEditBoxOnComponent(setting.box, [setting](engine::EditEvent event, engine::EditBox& box) {
                if (event != engine::EditEvent::Ended) return;
                Cookie::set(setting.key, numberOr(box.getText(), setting.fallback), true);
            });
        box->setText(shown(stored(setting)));
    }
    list_ = createListOnFlag<LIST_benchmark_event>("flag_list");
    list_->setHolders({component("holder")}, true);
    component("holder")->setOpacity(kHolderOpacity);
    list_->setOnModify([this](const BenchEvent& event, const std::string& typed) {
        Cookie::set(kIntervalKey + event.id, numberOr(typed, event.defaultInterval), true);
        // The call comes from a box inside the list that the refresh fills again, so the refresh
        // is delayed until that handler is done.
        delayCall("refresh_list", [this] { refreshList(); });
    });
    list_->setOnSwitch([this](const BenchEvent& event) {
        // With nothing stored the event counts as on, so the first tap stores false.
        Cookie::set(kOpenKey + event.id, !isOpen(event.id), true);
        delayCall("refresh_list", [this] { refreshList(); });
    });
    refreshList();
    button("bt_start", [this] { start(); });
}

void FRAME_benchmark_ready::refreshList() {
    std::vector<BenchEvent> shownEvents;
    for (const BenchEvent& event : Benchmark::events) {
        // An event governed by another has no row: "abyss_enter" is left out, as it goes with
        // "abyss_battle".
        if (event.with.empty()) shownEvents.push_back(event);
    }
    list_->setItems(shownEvents, true);
}

void FRAME_benchmark_ready::start() {
    BenchParams params{.code = getEditBoxByTag("eb_code")->getText()};
    // Without a code or a password an alert opens and the setup screen stays as it is.
    if (params.code.empty()) return Alert::open(getSrcText("需要设置名字"));
    if (!BenchUnit::hasPassword()) return Alert::open(getSrcText("需要设置压测密码"));
    params.max = countOf(numberOr(getEditBoxByTag(kMax.box)->getText(), kMax.fallback));
    params.speed = numberOr(getEditBoxByTag(kSpeed.box)->getText(), kSpeed.fallback);
    params.logInterval = numberOr(getEditBoxByTag(kLogInterval.box)->getText(), kLogInterval.fallback);
    params.logMax = countOf(numberOr(getEditBoxByTag(kLogMax.box)->getText(), kLogMax.fallback));

    BenchEventMap eventMap;
    for (BenchEvent event : Benchmark::events) {
        if (!isOpen(event.id)) continue;
        // The event is a copy, so the interval in force is set on it and the shared list keeps its
        // defaults.
        event.interval = intervalOf(event);
        eventMap.emplace(event.id, event);
    }
    std::vector<BenchEvent> counted;
    for (const BenchEvent& event : Benchmark::events) {
        // A governed event is counted when its governor is in the map: with "abyss_battle"
        // switched off, "abyss_enter" is not counted either. The map's copy is preferred because
        // it carries the interval in force.
        const bool isIn = event.with.empty() ? eventMap.contains(event.id) : eventMap.contains(event.with);
        if (isIn) counted.push_back(eventMap.contains(event.id) ? eventMap.at(event.id) : event);
    }
    // The scene removes this screen during the call, so nothing that uses the screen may follow
    // it.
    scene_->start(params, eventMap, counted);
}
