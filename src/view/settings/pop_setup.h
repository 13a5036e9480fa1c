#pragma once

#include "runtime/event_name.h"
#include "ui/ui_base.h"

/// The settings: sound and display, what is shown online, the account and the services.
class POP_setup final : public UI_base {
public:
    /// The weather setting has changed.
    static constexpr EventName kShowWeatherChanged{"show_weather_changed"};

    static void open();

    POP_setup() : UI_base("pop_setup", BIG_TYPE::POP) {}

private:
    void initUI() override;
    void refresh() override;
    void subscribe() override;

    void wireSliders();
    void wireDisplayLevel();
    void wireToggles();
    void wireServices();
    void wireAccount();
    void wireChoosers();
    void showTotalTime();
    void refreshDimming();
    void refreshNickname();
    void refreshAccountRow();
    void refreshRedot();
};

/// The settings that are seldom changed.
class POP_setup_other final : public UI_base {
public:
    static void open();

    POP_setup_other() : UI_base("pop_setup_other", BIG_TYPE::POP) {}

private:
    void initUI() override;
    void wireVariable(const std::string& name);
    void hideRow(const std::string& name);
};
