#pragma once

#include "base/value.h"
#include "ui/ui_base.h"

/// The login queue: counts the estimate down, and asks the centre server until it lets the player in.
class FRAME_login_wait : public UI_base {
public:
    using OnAdmitted = Callback<void(const Value& centreReply)>;

    /// `waitTime` is in milliseconds. `onWaitReset` runs once the player's place has been given up.
    static void open(const std::string& waitKey, double waitTime, OnAdmitted onWaitSuccess,
                     Callback<void()> onWaitReset);

    FRAME_login_wait(std::string waitKey, OnAdmitted onWaitSuccess, Callback<void()> onWaitReset);

private:
    void initUI() override;
    void setWaitTime(double milliseconds);
    void showTime();
    void pollIfDue();
    void onQueueReply(const Value& reply);
    void reset();

    Value form_;
    OnAdmitted onWaitSuccess_;
    Callback<void()> onWaitReset_;
    double finishTime_ = 0;
    double nextPollTime_ = 0;
    std::string shownText_;
};
