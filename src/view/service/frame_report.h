#pragma once

#include "model/chat/online_chat.h"
#include "proto/records/user.h"
#include "view/service/service_form.h"

/// A question to customer service. A refused one keeps the form open with its text.
class FRAME_feedback final : public ServiceForm {
public:
    static void open();

    FRAME_feedback() : ServiceForm("frame_feedback", "service_feedback_limit") {}

private:
    void confirm() override;
};

/// A report of another player's chat message, sent once per device. A refused one keeps the form open with its text.
class FRAME_report final : public ServiceForm {
public:
    static void open(Ref<const OnlineChat::Message> message);

    explicit FRAME_report(Ref<const OnlineChat::Message> message)
        : ServiceForm("frame_report", "service_report_limit"), message_(std::move(message)) {}

    /// The message as the report describes it, and the hash that names it: the MD5 of its fields with values, sorted
    /// by name, as a JSON list of name and value pairs. The reason and the reporting account are not in it.
    struct Described {
        std::string dataJson;
        std::string hash;
    };
    static Described describe(const OnlineChat::Message& message, std::int64_t serverID);

private:
    void initUI() override;
    void confirm() override;

    Ref<const OnlineChat::Message> message_;
};

/// The report on a player whom the server's check found doubtful, with the check's token.
class FRAME_report_cheat final : public ServiceForm {
public:
    static void open(const proto::publicCard& card, const std::string& token);

    FRAME_report_cheat(proto::publicCard card, std::string token)
        : ServiceForm("frame_report_cheat", "service_report_limit"), card_(std::move(card)), token_(std::move(token)) {}

private:
    void initUI() override;
    void confirm() override;
    void thank();

    proto::publicCard card_;
    std::string token_;
};
