#pragma once

#include "ui/ui_base.h"

/// The end of a stage, won or lost. Its exit runs the completion, which leaves the stage; a tap beside the button
/// does nothing. The back key closes the loss alone, without running the completion.
class FRAME_td_result : public UI_base {
public:
    FRAME_td_result(const std::string& layout, Callback<void()> onExit);

private:
    void initUI() override;
    /// While the stage's rewards lie over it, the result waits unseen: its ribbon would stand out above their band.
    void popDeactive() override { setVisible(false); }
    void popActive() override { setVisible(true); }

    Callback<void()> onExit_;
};

class FRAME_td_win final : public FRAME_td_result {
public:
    static void open(Callback<void()> onExit = {});
    explicit FRAME_td_win(Callback<void()> onExit) : FRAME_td_result("frame_td_win", std::move(onExit)) {}
};

class FRAME_td_lose final : public FRAME_td_result {
public:
    static void open(Callback<void()> onExit = {});
    explicit FRAME_td_lose(Callback<void()> onExit) : FRAME_td_result("frame_td_lose", std::move(onExit)) {}
};

/// Asks whether to take a deployed hero back. A confirmation runs `onConfirm` and then `onClose`; any other way out
/// runs only `onClose`.
class FRAME_td_remove_deploy final : public UI_base {
public:
    static void open(Callback<void()> onConfirm, Callback<void()> onClose);
    explicit FRAME_td_remove_deploy(Callback<void()> onConfirm);

private:
    void initUI() override;

    Callback<void()> onConfirm_;
};
