/*
 * Sends what the player writes in three service forms: feedback, a report of a chat message and a
 * report of a player. Each confirm() checks the text, locks the form and hands the request to
 * InfoService, whose callbacks hold a strong reference so that the form still exists when the
 * answer comes. After success the first two forms close themselves, while the third closes through
 * a confirmation popup.
 */
#include "view/service/frame_report.h"

#include "base/json.h"
#include "base/md5.h"
#include "base/value.h"
#include "model/service/info_service.h"
#include "model/user/info_user.h"
#include "runtime/localization.h"
#include "ui/alert.h"
#include "ui/pop_confirm.h"
#include "ui/pop_manager.h"
#include "ui/style.h"
#include "view/chat/list_chat.h"

#include <algorithm>

namespace {

constexpr double kCodeSize = 20;

}

// ---- Feedback

void FRAME_feedback::open() {
    PopManager::open(make<FRAME_feedback>());
}

void FRAME_feedback::confirm() {
    // Trimming comes first, so a text of nothing but spaces is refused as empty.
    const std::string text = trimmed();
    if (text.empty()) return Alert::open(getSrcText("反馈内容不能为空"));
    if (!withinLimit()) return;
    // Locked before the request goes out, so that an immediate refusal can unlock the form without
    // being overwritten.
    locked_ = true;
    InfoService::feedback(
        text,
        [self = refOf(this)] {
            Alert::open(getSrcText("反馈提交成功，感谢您的支持"));
            self->closeSelf();
        },
        // The error has been shown; the player may send the same text again.
        [self = refOf(this)] { self->locked_ = false; });
}

// ---- A chat message

void FRAME_report::open(Ref<const OnlineChat::Message> message) {
    PopManager::open(make<FRAME_report>(std::move(message)));
}

// Builds two encodings of the same fields: an object for the report, and a sorted list of pairs
// that is only hashed. Fields without a value are left out of both, while the server's ID is
// always present.
FRAME_report::Described FRAME_report::describe(const OnlineChat::Message& message, std::int64_t serverID) {
    std::vector<std::pair<std::string, Value>> fields;
    fields.emplace_back("server_id", serverID);
    if (message.user_info->user_id.has()) fields.emplace_back("user_id", *message.user_info->user_id);
    if (message.type.has()) fields.emplace_back("type", *message.type);
    if (message.id.has()) fields.emplace_back("id", *message.id);
    if (message.msg.has()) fields.emplace_back("msg", *message.msg);
    if (message.pack.has()) fields.emplace_back("pack", *message.pack);

    Value object = Value::object();
    for (const auto& [name, value] : fields) object.set(name, value);
    // The hash must not depend on the order in which fields were added. With an id of 5, a msg of
    // "hi" and server 3, the hashed list is [["id",5],["msg","hi"],["server_id",3]]. Adding,
    // renaming or retyping a field changes the hash of the same message.
    std::ranges::sort(fields, {}, [](const auto& field) { return field.first; });
    Value pairs = Value::array();
    for (const auto& [name, value] : fields) pairs.push(Value::array({Value(name), value}));
    return {.dataJson = Json::encode(object), .hash = Md5::hex(Json::encode(pairs))};
}

void FRAME_report::initUI() {
    ServiceForm::initUI();
    const auto shown = createListOnFlag<LIST_chat>("flag_msg", true);
    shown->setItems({message_});
}

void FRAME_report::confirm() {
    // Unlike the other two forms, this one has no test for empty text here: the message itself is
    // the substance of the report, and the reason may be blank.
    if (!withinLimit()) return;
    locked_ = true;
    const Described described = describe(*message_, InfoUser::getServerID());
    // The reported account is the message's sender, not the player who fills in the form.
    const proto::chatUser& sender = message_->user_info;
    const InfoService::Report report{.text = trimmed(),
                                     .userID = sender.user_id,
                                     .nickname = sender.nickname,
                                     .hash = described.hash,
                                     .dataJson = described.dataJson};
    InfoService::report(
        report,
        [self = refOf(this)] {
            Alert::open(getSrcText("举报提交成功，感谢您的支持"));
            self->closeSelf();
        },
        [self = refOf(this)] { self->locked_ = false; });
}

// ---- A player

void FRAME_report_cheat::open(const proto::publicCard& card, const std::string& token) {
    PopManager::open(make<FRAME_report_cheat>(card, token));
}

void FRAME_report_cheat::initUI() {
    ServiceForm::initUI();
    // A nickname without a language takes the default style. The code beside it is a separate
    // piece, so the name's font does not apply to it.
    const LabelStyle font = card_.nicklang->empty() ? LabelStyle{} : Style::getFontLang(card_.nicklang);
    const std::string code = "#" + InfoUser::encodeID(card_.user_id);
    createLabelGroupOnFlag("flag_name", {GroupPiece(*card_.nickname + " ", font.with({.noLocal = true})),
                                         GroupPiece(code, LabelStyle{.size = kCodeSize, .noLocal = true})});
}

void FRAME_report_cheat::confirm() {
    // The check before the form is not the report: a report that says nothing is not sent, and not thanked for as sent.
    const std::string content = trimmed();
    if (content.empty()) return Alert::open(getSrcText("举报内容不能为空"));
    if (!withinLimit()) return;
    locked_ = true;
    // A refused report leaves the form locked; the player closes it.
    InfoService::reportCheatSubmit(card_.user_id, token_, content, [self = refOf(this)] { self->thank(); });
}

// The form stays locked beneath the popup and closes when the player confirms, so the same report
// cannot be sent again in between.
void FRAME_report_cheat::thank() {
    POP_confirm::open(getSrcText("提交成功，感谢您的帮助！"),
                      {.confirmFunc = [self = refOf(this)] { self->closeSelf(); }, .confirmDesc = getSrcText("关闭")});
}
