// Customer service: the desk keeps each player's questions and answers them a little later; it takes reports of
// chat messages and, after a check that hands out a token, reports of players.

#include "proto/service.h"
#include "base/value.h"
#include "runtime/csv_parser.h"
#include "runtime/string_util.h"
#include "standin/frame/server.h"

#include <algorithm>

namespace standin {
namespace {

/// How long the desk takes to answer.
constexpr double kReplySeconds = 3;
// Values of sns_id, which are apart from id: the entry with id 1 in deskOf carries sns_id 2.
constexpr int kFacebook = 1;
constexpr int kForum = 2;
constexpr int kMail = 3;

// The link list doubles as the mark of a first use. It is filled in once, and an account that
// already has it keeps its own copy, so an edit to the entries below reaches only accounts whose
// sns is still unset.
proto::serviceDesk& deskOf(Account& account) {
    proto::serviceDesk& desk = account.state<proto::serviceDesk>();
    if (desk.sns.has()) return desk;
    desk.sns = std::vector<proto::serviceSns>{
        {.id = 1, .sns_id = kForum, .text = "Torchway forum", .url = "https://forum.torchway.example/"},
        {.id = 2, .sns_id = kFacebook, .text = "Torchway on the web", .url = "https://www.torchway.example/"},
        {.id = 3, .sns_id = kMail, .text = "help@torchway.example", .url = ""},
        {.id = 4, .sns_id = 0, .text = "(retired)", .url = "https://old.torchway.example/"},
    };
    return desk;
}

int limitOf(const char* key) {
    return CsvParser::getCsvData("config", key).integer("value");
}

// Null when the desk has no such question. The pointer leads into the vector itself, so it must
// not be kept across a push_back to feedback.
proto::serviceFeedback* entryOf(proto::serviceDesk& desk, std::int64_t id) {
    auto& list = desk.feedback.edit();
    const auto found = std::ranges::find_if(list, [id](const auto& entry) { return entry.id == id; });
    return found == list.end() ? nullptr : &*found;
}

/// The desk's answer to a question, in the language that it was asked in.
std::string answerTo(const std::string& text) {
    // In UTF-8 each byte of a character outside ASCII is 0x80 or more. The cast is needed because
    // char may be signed, and a byte such as 0xE6 would then be negative and fail the comparison.
    const bool isChinese = std::ranges::any_of(text, [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    return isChinese ? "感谢您的反馈！我们已经记录下来，会尽快处理。"
                     : "Thank you! We have noted it and will look into it soon.";
}

// The timer carries ids, not pointers: by the time it fires the account may be gone, and the
// feedback vector may have moved its entries as more questions came in. Question ids count up per
// account, so both ids are needed to find one.
void answerLater(Server& server, std::int64_t accountID, std::int64_t id) {
    server.after(kReplySeconds, [&server, accountID, id] {
        Account* account = server.findAccount(accountID);
        if (!account) return;
        proto::serviceFeedback* entry = entryOf(deskOf(*account), id);
        if (!entry) return;
        entry->reply = answerTo(entry->text);
        // This makes the entry unread. A new question is stored with is_read 1, since it holds
        // nothing for the player to read until the reply is there.
        entry->is_read = 0;
        account->push(proto::service_feedback_sync{*entry});
    });
}

// Both halves are padded to at least eight hex digits: a roll of 255 and a new id of 16 give
// "000000ff00000010".
std::string newToken(Account& account) {
    return fmt::format("{:08x}{:08x}", account.server().roll(0, 0x7fffffff), account.server().newId());
}

}

void addService(Server& server) {
    server.on<proto::service_query>([](Account& account, const auto&, auto& reply) {
        const proto::serviceDesk& desk = deskOf(account);
        reply.feedback_list = desk.feedback;
        reply.sns_list = desk.sns;
    });
    server.on<proto::service_feedback>([](Account& account, const auto& request, auto&) {
        // Trimmed before the checks, so a question of nothing but blanks is refused as empty, and
        // blanks at the ends do not count towards the limit.
        const std::string text = StringUtil::trim(*request.text);
        require(!text.empty(), "service_empty");
        // The length is counted in characters rather than bytes, and a text of exactly the limit
        // still passes.
        require(StringUtil::utf8len(text) <= limitOf("service_feedback_limit"), "service_too_long");
        proto::serviceDesk& desk = deskOf(account);
        // Raised before use, so that the id differs from those of the account's earlier questions.
        desk.last_id = desk.last_id + 1;
        const proto::serviceFeedback entry{.id = desk.last_id, .text = text, .reply = "", .is_read = 1};
        desk.feedback.edit().push_back(entry);
        account.push(proto::service_feedback_sync{entry});
        answerLater(account.server(), account.id(), entry.id);
    });
    server.on<proto::service_feedback_read>([](Account& account, const auto& request, auto&) {
        proto::serviceDesk& desk = deskOf(account);
        for (const std::int64_t id : *request.id_arr) {
            proto::serviceFeedback* entry = entryOf(desk, id);
            require(entry != nullptr, "service_none");
            entry->is_read = 1;
        }
    });
    server.on<proto::service_report>([](Account& account, const auto& request, auto&) {
        require(!request.hash->empty() && request.user_id != account.id(), "service_bad_report");
        require(StringUtil::utf8len(*request.text) <= limitOf("service_report_limit"), "service_too_long");
        // Only the hash is kept of a report; the text is checked for its length and then dropped.
        deskOf(account).reports.edit().push_back(request.hash);
    });
    server.on<proto::service_report_cheating_precheck>([](Account& account, const auto& request, auto& reply) {
        Account* suspect = account.server().findAccount(request.user_id);
        require(suspect != nullptr && suspect != &account, "service_no_player");
        reply.token = newToken(account);
        reply.check_result = 1;
        // The token is stored together with the player it was given for, as in
        // "7:000000ff00000010", so a submit that names player 8 with the same token finds nothing.
        deskOf(account).tokens.edit().push_back(fmt::format("{}:{}", *request.user_id, *reply.token));
    });
    server.on<proto::service_report_cheating_submit>([](Account& account, const auto& request, auto&) {
        auto& tokens = deskOf(account).tokens.edit();
        const auto found = std::ranges::find(tokens, fmt::format("{}:{}", *request.user_id, *request.token));
        require(found != tokens.end(), "service_bad_token");
        require(StringUtil::utf8len(*request.content) <= limitOf("service_report_limit"), "service_too_long");
        // A token serves for one report. It is erased last, so a report refused for its length has
        // not reached this step.
        tokens.erase(found);
    });
}

}
