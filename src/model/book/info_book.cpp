/*
 * Keeps the books that the player has begun and works out their progress. A catalog row names the
 * sheet with a book's pages, and the book's record holds a found mark for each page, packed into
 * words. Progress, the draw of a new page and the count of claimable books all read these marks
 * through getRecord. Claiming and reading only send requests; the stored books change through
 * onQuery and sync.
 */
#include "model/book/info_book.h"

#include "model/dungeon/dungeon_where.h"
#include "model/load_then.h"
#include "model/record_store.h"
#include "net/connection.h"
#include "runtime/bit_util.h"
#include "runtime/csv_parser.h"
#include "runtime/manager_info.h"
#include "runtime/random.h"

#include <algorithm>
#include <tuple>

namespace InfoBook {
namespace {

using proto::bookInfo;

constexpr std::string_view kCatalog = "books_catalog";
constexpr int kPagesInWord = 30;

RecordStore<bookInfo, &bookInfo::base_id> books;

bool canBeFoundAt(const Row& page, int level) {
    // Both bounds are included, and a page without a maximum can be found at any level from its
    // minimum up.
    return page.integer("abyss_level_min") <= level &&
           (!page.isSet("abyss_level_max") || page.integer("abyss_level_max") >= level);
}

}

void init() {
    Connection::listen<proto::book_sync>(sync);
}

void query(OnSuccess onSuccess, OnError onFailure) {
    Connection::request(proto::book_query{}, loadThen(onQuery, onSuccess), onFailure);
}

void onQuery(const proto::book_query::Reply& reply) {
    books.replace(reply.list);
}

void sync(const proto::book_sync& push) {
    books.merge(*push.list);
    ManagerInfo::dataChange(kTopic);
}

void getReward(int bookID, OnReply<proto::book_get_reward> onSuccess, OnError onFailure) {
    Connection::request(proto::book_get_reward{.base_id = bookID}, onSuccess, onFailure);
}

void read(int bookID, OnSuccess onSuccess, OnError onFailure) {
    // The count sent is the number of pages found so far, not of readings.
    Connection::request(proto::book_read{.base_id = bookID, .read_count = getProgress(bookID).found}, onSuccess,
                        onFailure);
}

std::int64_t getRecord(int bookID, int pageID) {
    const auto book = books.find(bookID);
    // A book that is not begun has no record, so its pages all count as unfound.
    if (!book || pageID < 1) return 0;
    const auto [word, bit] = BitUtil::split(kPagesInWord, pageID);
    return BitUtil::getBitByIndex(book->record.get(word), bit);
}

std::optional<Page> getRandomID() {
    const int level = InfoDungeon::getLevel();
    std::vector<Page> candidates;
    // Walks the whole catalog instead of the stored books, so that pages of books not yet begun
    // can be drawn too.
    for (const Row& book : CsvParser::getCsvList(kCatalog)) {
        for (const Row& page : getPageList(book.text("file"))) {
            if (canBeFoundAt(page, level) && getRecord(book.id(), page.id()) == 0) {
                // Each page is one candidate, so a book with ten open pages comes up ten times as
                // often as a book with one.
                candidates.push_back({book.id(), page.id()});
            }
        }
    }
    // With no candidates the upper bound of the draw would be -1.
    if (candidates.empty()) return std::nullopt;
    return candidates.at(Unseeded::nextInt(0, static_cast<int>(candidates.size()) - 1));
}

std::vector<Ref<const bookInfo>> getCatalog() {
    std::vector<Ref<const bookInfo>> catalog =
        books.select([](const bookInfo& book) { return bool(CsvParser::findCsvData(kCatalog, *book.base_id)); });
    const auto order = [](const Ref<const bookInfo>& book) {
        // False sorts before true, which is why complete is negated and the claim mark is not. The
        // negated time puts the newest first.
        return std::tuple(*book->reward_already == 1, !getProgress(*book->base_id).complete, -*book->create_time);
    };
    std::ranges::sort(catalog, {}, order);
    return catalog;
}

std::vector<Row> getPageList(std::string_view sheet) {
    // A sheet that does not exist counts as one without pages.
    if (!CsvParser::hasSheet(sheet)) return {};
    return CsvParser::getCsvList(sheet);
}

Progress getProgress(int bookID) {
    Progress progress;
    // Only pages listed in the sheet count, so a mark for any other page does not add to the
    // progress.
    for (const Row& page : getPageList(CsvParser::getCsvData(kCatalog, bookID).text("file"))) {
        ++progress.total;
        if (getRecord(bookID, page.id()) != 0) ++progress.found;
    }
    progress.complete = progress.total <= progress.found;
    return progress;
}

bool isRewarded(int bookID) {
    const auto book = books.find(bookID);
    return book && book->reward_already == 1;
}

int countRedot() {
    int count = 0;
    for (const auto& book : getCatalog()) {
        if (getProgress(*book->base_id).complete && !isRewarded(*book->base_id)) ++count;
    }
    return count;
}

}
