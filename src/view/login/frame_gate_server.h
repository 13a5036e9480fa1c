#pragma once

#include "model/user/login_flow.h"
#include "ui/ui_base.h"

class LIST_gate_server;

/// The choice of a server for a channel that logs in through a gate host.
class FRAME_gate_server : public UI_base {
public:
    using Servers = std::vector<proto::gateServerEntry>;

    static void open(Servers servers, InfoUser::ChannelLogin sdkResult, InfoUser::LoginCallbacks callbacks);

    FRAME_gate_server(Servers servers, InfoUser::ChannelLogin sdkResult, InfoUser::LoginCallbacks callbacks);

private:
    void initUI() override;
    void refresh() override;
    void widen(double extra);
    void logIn();
    void onGateReply(const Value& reply);

    Servers servers_;
    InfoUser::ChannelLogin sdkResult_;
    InfoUser::LoginCallbacks callbacks_;
    Ref<LIST_gate_server> list_;
    bool isLoggingIn_ = false;
};
