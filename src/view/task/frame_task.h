#pragma once

#include "model/task/info_task_quest.h"
#include "view/quest/errand_screen.h"

/// What a character asks for, and the choice to go.
class FRAME_task_start final : public UI_base {
public:
    enum class OPEN_TYPE { NONE = 0, ENTER = 1, ENTER_REJECT = 2 };
    /// One for each button of the open type: to enter, and then to decline. Each gets the dialog.
    using Callbacks = std::vector<Callback<void(const Ref<engine::Node>& dialog)>>;

    static void open(InfoTaskQuest::NpcTask task, OPEN_TYPE openType, Callbacks callbacks);

    FRAME_task_start(InfoTaskQuest::NpcTask task, OPEN_TYPE openType, Callbacks callbacks);

private:
    void initUI() override;
    void initButtons();

    const InfoTaskQuest::NpcTask task_;
    const OPEN_TYPE openType_;
    const Callbacks callbacks_;
};

/// The task that is being played. It is handed in later, to its character.
class FRAME_task final : public ErrandScreen {
public:
    static void open();

    FRAME_task() : ErrandScreen("frame_task") {}

private:
    void initUI() override;
};
