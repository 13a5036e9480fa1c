#pragma once

#include "model/mail/info_mail.h"
#include "ui/ui_base.h"

class LIST_mail;

/// The mailbox: the letters of both kinds that the player sees, those that want attention first, and one button that
/// claims every award.
class FRAME_mail final : public UI_base {
public:
    static void open();

    FRAME_mail() : UI_base("frame_mail", BIG_TYPE::POP) {}

    /// Claims the operators' awards and then the player's own, and shows them together. A failed step shows what was
    /// granted before it.
    static void claimAll();

private:
    void initUI() override;
    void refresh() override;
    void subscribe() override;

    Ref<LIST_mail> list_;
};

/// One letter, with its award.
class FRAME_mail_read final : public UI_base {
public:
    static void open(const InfoMail::Entry& entry);

    explicit FRAME_mail_read(InfoMail::Entry entry) : UI_base("frame_mail_read", BIG_TYPE::POP), entry_(entry) {}

private:
    void initUI() override;
    void refresh() override;
    void subscribe() override;

    void showEnd();
    void claim();

    InfoMail::Entry entry_;
    std::int64_t shownSecond_ = -1;
};
