#pragma once

#include "net/reply.h"
#include "proto/probup.h"
#include "runtime/event_name.h"
#include "runtime/row.h"

#include <optional>
#include <vector>

/// The raised chances that live activities of the probability-up kind bring to other features, each raise a row of
/// the sheet "probup" at one of three levels. The server applies them; the client shows them, and sigil fusion
/// reckons with them.
namespace InfoProbup {

/// What its changes are told under.
inline constexpr DataTopic kTopic{"probup"};

/// Levels of a raise.
enum : int { LOW = 1, MEDIUM = 2, HIGH = 3 };

/// A raise in force: the row, and the highest level at which an open activity raises it.
struct Entry {
    int id = 0;
    int open = 0;
    Row csv;
};

/// Any type of row, or those whose `type` is one of these.
using Types = std::optional<std::vector<int>>;

void init();
void query(OnSuccess onSuccess, OnError onFailure = {});
/// Replaces every raise.
void onQuery(const proto::probup_query::Reply& reply);
/// Replaces every raise and tells the change.
void sync(const proto::probup_sync& push);

/// Bound to the kind and open.
bool checkOpening(int actvID);
/// The raises in force of open activities (of that one only when given), each row once at its highest level; by
/// level descending, then by id.
std::vector<Entry> getList(const Types& types = std::nullopt, std::optional<int> actvID = std::nullopt);
/// Those of one type.
std::vector<Entry> getList(int type, std::optional<int> actvID = std::nullopt);

}
