#pragma once

#include "devtools/bench/bench_unit.h"
#include "ui/list_of.h"
#include "ui/ui_base.h"

class Benchmark;

/// The rows of the load test's events on its setup screen: name, interval in force, its edit box and its switch.
class LIST_benchmark_event final : public ListOf<BenchEvent> {
public:
    using OnModify = Callback<void(const BenchEvent& event, const std::string& typed)>;

    explicit LIST_benchmark_event(const engine::Rect& box);

    /// Receives the row and the typed text when an interval edit ends.
    void setOnModify(OnModify handler) { onModify_ = std::move(handler); }
    /// Receives the row whose switch was tapped.
    void setOnSwitch(Callback<void(const BenchEvent& event)> handler) { onSwitch_ = std::move(handler); }

private:
    void onCellInit(UILayout& ui, const BenchEvent& event, int index) override;

    OnModify onModify_;
    Callback<void(const BenchEvent& event)> onSwitch_;
};

/// The load test's setup screen: which events run and how often, the run's settings, and the start. All but the name
/// are kept on the device.
class FRAME_benchmark_ready final : public UI_base {
public:
    static constexpr const char* kOpenKey = "benchmark_open_";
    static constexpr const char* kIntervalKey = "benchmark_interval_";

    explicit FRAME_benchmark_ready(Benchmark& scene);

    /// Whether the event's switch is on; absent counts as on.
    static bool isOpen(const std::string& id);
    /// The stored interval, else the default.
    static double intervalOf(const BenchEvent& event);
    /// The run's settings as the device keeps them, with the defaults for what it does not.
    static BenchParams storedParams();

private:
    void initUI() override;
    void refreshList();
    void start();

    Benchmark* scene_;
    Ref<LIST_benchmark_event> list_;
};
