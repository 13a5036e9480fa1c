#pragma once

#include "runtime/row.h"
#include "ui/ui_base.h"

#include <vector>

class LIST_faq;
class LIST_faq_label;
class LIST_faq_type;
class LIST_feedback_reply;
class LIST_sns;

/// The service hub: the questions, the ways to the operators, and the links that they publish.
class FRAME_service final : public UI_base {
public:
    static void open();

    FRAME_service() : UI_base("frame_service", BIG_TYPE::POP) {}

private:
    void initUI() override;
    void refresh() override;
    void subscribe() override;

    Ref<LIST_sns> links_;
};

/// The frequently asked questions, by type and label.
class FRAME_faq final : public UI_base {
public:
    static void open();

    FRAME_faq() : UI_base("frame_faq", BIG_TYPE::POP) {}

private:
    void initUI() override;
    void selectType(int position);
    void selectLabel(int position);

    std::vector<Row> types_;
    std::vector<Row> labels_;
    int type_ = 1;
    int label_ = 1;
    Ref<LIST_faq_type> typeList_;
    Ref<LIST_faq_label> labelList_;
    Ref<LIST_faq> questionList_;
};

/// One question with its answer, in a panel that fits them.
class FRAME_faq_detail final : public UI_base {
public:
    static void open(int id);

    explicit FRAME_faq_detail(int id) : UI_base("frame_faq_detail", BIG_TYPE::POP), id_(id) {}

private:
    void initUI() override;
    /// True when the window shrank, and the text's place with it.
    bool fitToText(double textHeight, bool hasPic);

    int id_ = 0;
};

/// The player's questions and the operators' replies, as they stood when it opened.
class FRAME_feedback_reply final : public UI_base {
public:
    static void open();

    FRAME_feedback_reply() : UI_base("frame_feedback_reply", BIG_TYPE::POP) {}

private:
    void initUI() override;
};

/// Binds a guest account to an outside one, through the host.
class FRAME_bind final : public UI_base {
public:
    static void open();

    FRAME_bind() : UI_base("frame_bind_gp", BIG_TYPE::POP) {}

private:
    void initUI() override;
};
