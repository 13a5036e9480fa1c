#pragma once

#include "ui/ui_base.h"

/// Whether the name may be sent as a nickname. If not a toast has said why: for its length, the source text `misfit`.
bool checkNickname(const std::string& name, std::string_view misfit);

/// The first naming. It stays until the server has accepted a name.
class FRAME_nickname final : public UI_base {
public:
    static void open(Callback<void()> onComplete = {});

    explicit FRAME_nickname(Callback<void()> onComplete)
        : UI_base("frame_nickname", BIG_TYPE::POP), onComplete_(std::move(onComplete)) {}

private:
    void initUI() override;
    void onEnter() override;
    void confirm();

    Callback<void()> onComplete_;
};

/// Takes a gift code, and shows what it gave.
class FRAME_redeem final : public UI_base {
public:
    static void open();

    FRAME_redeem() : UI_base("frame_redeem", BIG_TYPE::POP) {}

private:
    void initUI() override;
    void confirm();
};

/// The real-name registration. It stands outside the pop-up stack.
class POP_realname final : public UI_base {
public:
    static void open();

    POP_realname() : UI_base("pop_realname", BIG_TYPE::POP) {}

private:
    void initUI() override;
    void confirm();
};
