#pragma once

#include "base/ref.h"
#include "net/reply.h"
#include "proto/book.h"
#include "runtime/event_name.h"
#include "runtime/row.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

/// The books whose pages are found in runs. Changes are told as "book", without ids.
namespace InfoBook {

/// What its changes are told under.
inline constexpr DataTopic kTopic{"book"};

void init();
void query(OnSuccess onSuccess = {}, OnError onFailure = {});
void onQuery(const proto::book_query::Reply& reply);
void sync(const proto::book_sync& push);

/// The claim mark is set only by the server's push.
void getReward(int bookID, OnReply<proto::book_get_reward> onSuccess = {}, OnError onFailure = {});
void read(int bookID, OnSuccess onSuccess = {}, OnError onFailure = {});

/// The value of the page's found mark: 0 while it is not found.
std::int64_t getRecord(int bookID, int pageID);

struct Page {
    int base_id = 0; ///< the book
    int id = 0;
};

/// An unfound page that can be found at the run's level, drawn with equal chances; none when none is left.
std::optional<Page> getRandomID();

/// The begun books that the catalog has a row for: unclaimed before claimed, complete before incomplete, newer first.
std::vector<Ref<const proto::bookInfo>> getCatalog();
/// The page sheet's rows by id.
std::vector<Row> getPageList(std::string_view sheet);

struct Progress {
    int found = 0;
    int total = 0;
    bool complete = false;
};
Progress getProgress(int bookID);
bool isRewarded(int bookID);
/// The books that are complete and not yet claimed.
int countRedot();

}
