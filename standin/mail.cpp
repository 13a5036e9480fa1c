// Mail: the operators' letters belong to the whole server, and each player keeps only the marks of having read and
// claimed them; the player's own letters are written from the templates of "mail_person". Awards are the same JSON
// text that the client reads.

#include "standin/mail.h"

#include "base/json.h"
#include "base/value.h"
#include "model/mail/info_mail.h"
#include "proto/mail.h"
#include "standin/dungeon.h"
#include "standin/frame/server.h"
#include "standin/item.h"

#include <algorithm>

namespace standin {
namespace {

// In seconds, the unit that both the account's and the server's clock are counted in here; a
// letter's window is a number of days times this.
constexpr std::int64_t kMailDay = 86400;
/// Personal letters go out in pages of this many.
constexpr std::int64_t kPersonPage = 5;
// Rows of "mail_person"; addPersonal() sends one letter of each to every new account.
constexpr int kWelcomeTemp = 1;
constexpr int kNoteTemp = 2;
constexpr int kGold = 100100;
constexpr int kDiamond = 100200;

// A letter without items gets an empty text rather than an empty JSON array, and claim() later
// asks InfoMail::hasAward() about that text. 500 of kGold become an array of one object, with id
// 100100 and num 500.
std::string awardText(const std::vector<ItemCount>& items) {
    if (items.empty()) return {};
    Value list = Value::array();
    for (const ItemCount& item : items) list.push(Value::object({{"id", item.base_id}, {"num", item.num}}));
    return Json::encode(list);
}

// The board is state of the world, not of an account, so a change made through this reference
// shows for all players. Marks of one player belong in that account's mailMarks.
proto::mailBoard& boardOf(Server& server) {
    return server.world().state<proto::mailBoard>();
}

/// The letter with the player's marks on it.
proto::mailInfo markedFor(Account& account, const proto::mailInfo& letter) {
    // The marks are set on a copy, which leaves the shared letter as it was posted. The lists hold
    // letter ids, and an id that is in neither gives 0 for both marks.
    const proto::mailMarks& marks = account.state<proto::mailMarks>();
    proto::mailInfo marked = letter;
    marked.is_read = std::ranges::count(*marks.read, *letter.id) > 0 ? 1 : 0;
    marked.is_award_get = std::ranges::count(*marks.claimed, *letter.id) > 0 ? 1 : 0;
    return marked;
}

// The reference points into the board's own list, so don't keep it across postLetter(), whose
// push_back may move the letters. An id that no letter has ends in "mail_none".
const proto::mailInfo& letterOf(Account& account, std::int64_t id) {
    const auto& letters = *boardOf(account.server()).letters;
    const auto found = std::ranges::find_if(letters, [id](const auto& letter) { return letter.id == id; });
    require(found != letters.end(), "mail_none");
    return *found;
}

// Unlike letterOf(), this gives write access: callers set the read and claimed marks straight on
// the stored letter. Adding to the list may move its elements, so the reference must not outlive a
// sendPersonMail() to the same account.
proto::mailPersonInfo& personOf(Account& account, std::int64_t id) {
    auto& list = account.state<proto::mailPersonBox>().list.edit();
    const auto found = std::ranges::find_if(list, [id](const auto& mail) { return mail.id == id; });
    require(found != list.end(), "mail_none");
    return *found;
}

bool isOpen(Account& account, std::int64_t stime, std::int64_t etime) {
    return InfoMail::inWindow(stime, etime, static_cast<double>(account.now()));
}

/// Grants the award of a letter that has one and has not been claimed.
std::vector<proto::serverReward> claim(Account& account, const std::string& award, std::int64_t claimed) {
    // The award is looked at before the mark, so a letter with nothing to give is answered with
    // "mail_no_award" whatever its mark says. This function does not set the mark itself: the
    // caller must do so right after it, or the same letter could be claimed again.
    require(InfoMail::hasAward(award), "mail_no_award");
    require(claimed == 0, "mail_claimed");
    return grant(account, InfoMail::parseAward(award));
}

// Runs for every new account but posts only while the board is empty, so the letters are written
// once for the whole server. Each text carries its languages side by side, split by "|".
void postWelcome(Server& server) {
    if (!boardOf(server).letters->empty()) return;
    postLetter(server, "cn:欢迎来到营地！|en:Welcome to the camp!",
               "cn:深渊的边缘等待着你。收下这些金币，招募你的第一批英雄吧。|en:The rim of the abyss awaits you. Take "
               "this gold and hire your first heroes.",
               {{.base_id = kGold, .num = 500}});
    // With no items the award text is empty, so this letter can be read but has nothing to claim.
    postLetter(server, "cn:营地公告|en:News from the camp",
               "cn:铁匠铺和酒馆已经开张。[color=238,199,111]祝你好运！[/color]|en:The forge and the tavern are open. "
               "[color=238,199,111]Good luck![/color]",
               {});
    // The last argument is the level limit: mail_get_award turns down a player of level 4 and lets
    // one of level 5 have the 50 diamonds.
    postLetter(server, "cn:深渊勇士的奖赏|en:A reward for the brave",
               "cn:到达深渊第五层的勇士可以领取这份奖赏。|en:For those who have reached the fifth level of the abyss.",
               {{.base_id = kDiamond, .num = 50}}, 5);
}

void addPersonal(Server& server) {
    server.onNewAccount([](Account& account) {
        // The values are passed as the text of a JSON array, ready to be stored in temp_values as
        // they are.
        sendPersonMail(account, kWelcomeTemp, Json::encode(Value::array({"Ada"})), {{.base_id = kDiamond, .num = 20}});
        sendPersonMail(account, kNoteTemp, "", {});
    });
    server.on<proto::mail_person_query>([](Account& account, const auto& request, auto& reply) {
        const auto& list = *account.state<proto::mailPersonBox>().list;
        // A request without a start index asks for the first page. With 12 letters, start 0 gives
        // the letters 0 to 4 and next_index 5, start 5 gives 5 to 9 and next_index 10, and start
        // 10 gives the last two.
        const std::int64_t start = request.start_index.has() ? *request.start_index : 0;
        // A negative start would turn into a huge index in the cast below. A start past the end
        // needs no check, as the loop then adds nothing and the page is empty.
        require(start >= 0, "bad_request");
        for (std::int64_t n = start; n < std::ssize(list) && n < start + kPersonPage; ++n) {
            reply.list.edit().push_back(list[static_cast<std::size_t>(n)]);
        }
        // Left unset on the last page, which is how the end of the list shows.
        if (start + kPersonPage < std::ssize(list)) reply.next_index = start + kPersonPage;
    });
    server.on<proto::mail_person_mark_read>([](Account& account, const auto& request, auto&) {
        proto::mailPersonInfo& mail = personOf(account, request.id);
        mail.is_read = 1;
        // Only the id and the changed mark are filled in, unlike the sync of a new letter, which
        // carries all of it.
        account.push(proto::mail_person_sync{.list = std::vector{proto::mailPersonInfo{.id = mail.id, .is_read = 1}}});
    });
    server.on<proto::mail_person_get_award>([](Account& account, const auto& request, auto& reply) {
        std::vector<proto::mailPersonInfo> changed;
        for (const std::int64_t id : *request.id_arr) {
            // The letter is looked up anew for each id, and its mark is set before the next one.
            // An id that stands twice in the request therefore meets its own mark the second time
            // and ends in "mail_claimed".
            proto::mailPersonInfo& mail = personOf(account, id);
            require(isOpen(account, mail.stime, mail.etime), "mail_closed");
            for (const auto& reward : claim(account, mail.award, mail.is_award_get))
                reply.rewards.edit().push_back(reward);
            mail.is_award_get = 1;
            mail.is_read = 1;
            changed.push_back({.id = mail.id, .is_read = 1, .is_award_get = 1});
        }
        // One sync tells of the whole batch, after the last letter has been marked.
        account.push(proto::mail_person_sync{.list = changed});
    });
}

}

void sendPersonMail(Account& account, int temp, const std::string& values, const std::vector<ItemCount>& award,
                    int days) {
    proto::mailPersonBox& box = account.state<proto::mailPersonBox>();
    // The id comes from a stored counter and not from the length of the list, so it stays unique
    // even if letters are ever taken out of the box.
    box.last_id = box.last_id + 1;
    // The window runs from now on the account's clock, the same clock that isOpen() asks. The
    // default of 30 days puts its end 2592000 seconds later.
    const proto::mailPersonInfo mail{.id = box.last_id,
                                     .temp = temp,
                                     .temp_values = values,
                                     .award = awardText(award),
                                     .is_read = 0,
                                     .is_award_get = 0,
                                     .stime = account.now(),
                                     .etime = account.now() + days * kMailDay};
    box.list.edit().push_back(mail);
    account.push(proto::mail_person_sync{.list = std::vector{mail}});
}

void postLetter(Server& server, const std::string& title, const std::string& content,
                const std::vector<ItemCount>& award, int limitLevel, int days) {
    proto::mailBoard& board = boardOf(server);
    board.last_id = board.last_id + 1;
    // The window starts a day before the posting, so the letter is already open when it arrives;
    // with the default of 30 days it spans 31. The marks are 0 here for everyone, and markedFor()
    // fills them in for each player.
    const proto::mailInfo letter{.id = board.last_id,
                                 .title = title,
                                 .content = content,
                                 .award = awardText(award),
                                 .is_read = 0,
                                 .is_award_get = 0,
                                 .stime = server.now() - kMailDay,
                                 .etime = server.now() + days * kMailDay,
                                 .limit_level = limitLevel};
    board.letters.edit().push_back(letter);
    // A line that has no account yet is passed over. Its player finds the letter on the board with
    // the next mail_query.
    for (Client* client : server.clients()) {
        if (client->account()) client->push(proto::mail_sync{.list = std::vector{letter}});
    }
}

void addMail(Server& server) {
    server.onNewAccount([](Account& account) { postWelcome(account.server()); });
    server.on<proto::mail_query>([](Account& account, const auto&, auto& reply) {
        // Letters that are closed or above the player's level are listed too; window and level are
        // checked when the award is claimed.
        for (const proto::mailInfo& letter : *boardOf(account.server()).letters) {
            reply.list.edit().push_back(markedFor(account, letter));
        }
    });
    server.on<proto::mail_mark_read>([](Account& account, const auto& request, auto&) {
        const proto::mailInfo& letter = letterOf(account, request.mail_id);
        auto& read = account.state<proto::mailMarks>().read.edit();
        // Keeps each id in the list once, so reading a letter again doesn't make the saved marks
        // grow.
        if (std::ranges::count(read, *letter.id) == 0) read.push_back(letter.id);
        account.push(proto::mail_sync{.list = std::vector{proto::mailInfo{.id = letter.id, .is_read = 1}}});
    });
    server.on<proto::mail_get_award>([](Account& account, const auto& request, auto& reply) {
        std::vector<proto::mailInfo> changed;
        for (const std::int64_t id : *request.id_arr) {
            // The copy is made afresh in each round, with the marks as they stand by then. That is
            // what stops an id given twice in one request: the second copy already has
            // is_award_get at 1.
            const proto::mailInfo marked = markedFor(account, letterOf(account, id));
            require(isOpen(account, marked.stime, marked.etime) && playerLevel(account) >= marked.limit_level,
                    "mail_closed");
            for (const auto& reward : claim(account, marked.award, marked.is_award_get)) {
                reply.rewards.edit().push_back(reward);
            }
            proto::mailMarks& marks = account.state<proto::mailMarks>();
            // Needs no check for duplicates, because claim() has just refused any id that is in
            // this list. The read mark does need one, as the letter may have been opened before.
            marks.claimed.edit().push_back(id);
            if (marked.is_read == 0) marks.read.edit().push_back(id);
            changed.push_back({.id = id, .is_read = 1, .is_award_get = 1});
        }
        account.push(proto::mail_sync{.list = changed});
    });
    addPersonal(server);
}

}
