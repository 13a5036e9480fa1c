/*
 * Keeps the pages an account has found as bits in one record per book, and pays the book's reward
 * once. A record begins with the first page marked, either by a find in a run or by the
 * developer's switch, and both push the changed book. A claim needs such a record with its pages
 * complete, while reading a book merely checks that the record exists.
 */
#include "standin/book.h"

#include "proto/book.h"
#include "proto/gm.h"
#include "runtime/bit_util.h"
#include "runtime/csv_parser.h"
#include "runtime/sheet_util.h"
#include "standin/developer.h"
#include "standin/dungeon.h"
#include "standin/frame/server.h"
#include "standin/item.h"
#include "standin/records.h"

namespace standin {
namespace {

// Marks are written and read with the same split, so another value here would make stored records
// show other pages as found.
constexpr int kPagesInWord = 30;

using proto::bookInfo;

// A missing create_time tells a new record from an old one. Without that test, a later page would
// set reward_already back to 0 and open the reward again.
bookInfo& begun(Account& account, int bookID) {
    bookInfo& book = findOrAdd(account.state<proto::bookState>().books, &bookInfo::base_id, bookID);
    if (!book.create_time.has()) {
        book.create_time = account.now();
        book.reward_already = 0;
    }
    return book;
}

bool isFound(const bookInfo& book, int pageID) {
    const auto [word, bit] = BitUtil::split(kPagesInWord, pageID);
    return BitUtil::getBitByIndex(book.record.get(word), bit) != 0;
}

// Compares the record with the sheet as it is now, so a page added to the sheet makes the book
// incomplete again until it is found. A book whose sheet is absent counts as complete.
bool isComplete(const bookInfo& book) {
    const std::string sheet = rowOf("books_catalog", *book.base_id).text("file");
    if (!CsvParser::hasSheet(sheet)) return true;
    for (const Row& page : CsvParser::getCsvList(sheet)) {
        if (!isFound(book, page.id())) return false;
    }
    return true;
}

std::vector<proto::serverReward> claim(Account& account, const proto::book_get_reward& request) {
    const Row catalog = rowOf("books_catalog", request.base_id);
    bookInfo* book = find(account.state<proto::bookState>().books, &bookInfo::base_id, catalog.id());
    require(book != nullptr && isComplete(*book), "book_not_complete");
    // The mark is tested and set before the grant, so a second claim ends here with
    // "book_rewarded".
    require(book->reward_already != 1, "book_rewarded");
    book->reward_already = 1;
    account.push(proto::book_sync{.list = std::vector{*book}});
    std::vector<ItemCount> items;
    for (const Row& item : SheetUtil::getColumnList(catalog, {"reward_item_", "reward_num_"}, {"id", "num"})) {
        items.push_back({item.id(), item.integer64("num")});
    }
    return grant(account, items);
}

/// The developer's switch of a page of a book, found or not, wherever the party is.
void setPage(Account& account, const proto::gm_book& request, proto::gm_book::Reply&) {
    const std::string sheet = rowOf("books_catalog", request.base_id).text("file");
    // The sheet is tested before the page is looked up in it.
    require(CsvParser::hasSheet(sheet) && CsvParser::findCsvData(sheet, request.id), "book_no_page");
    require(request.record == 0 || request.record == 1);
    bookInfo& book = begun(account, static_cast<int>(*request.base_id));
    const auto [word, bit] = BitUtil::split(kPagesInWord, static_cast<int>(*request.id));
    book.record[word] = BitUtil::setBitByIndex(book.record.get(word), bit, static_cast<int>(*request.record));
    account.push(proto::book_sync{.list = std::vector{book}});
}

}

void findBookPage(Account& account, int bookID, int pageID) {
    const std::string sheet = rowOf("books_catalog", bookID).text("file");
    require(CsvParser::hasSheet(sheet), "book_no_page");
    const Row page = CsvParser::findCsvData(sheet, pageID);
    // A page lies only in runs of its levels, as the client draws it.
    const std::int64_t level = openRun(account).run->level.valueOr(1);
    // A page without a maximum is open upwards: with a minimum of 3 it can be found at level 3 and
    // at 50, but not at 2. This check precedes the one for found pages, so even a known page is
    // refused outside its levels.
    require(page && page.integer("abyss_level_min") <= level &&
                (!page.isSet("abyss_level_max") || page.integer("abyss_level_max") >= level),
            "book_no_page");
    bookInfo& book = begun(account, bookID);
    // Returning here saves a push that would carry no change.
    if (isFound(book, pageID)) return;
    const auto [word, bit] = BitUtil::split(kPagesInWord, pageID);
    book.record[word] = BitUtil::setBitByIndex(book.record.get(word), bit, 1);
    account.push(proto::book_sync{.list = std::vector{book}});
}

void addBooks(Server& server) {
    server.on<proto::book_query>(
        [](Account& account, const auto&, auto& reply) { reply.list = account.state<proto::bookState>().books; });
    server.on<proto::book_get_reward>(
        [](Account& account, const auto& request, auto& reply) { reply.rewards = claim(account, request); });
    server.on<proto::book_read>([](Account& account, const auto& request, auto&) {
        require(find(account.state<proto::bookState>().books, &bookInfo::base_id, *request.base_id) != nullptr,
                "book_not_begun");
    });
    onDeveloper<proto::gm_book>(server, setPage);
}

}
