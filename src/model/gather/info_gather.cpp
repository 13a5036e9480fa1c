/*
 * Keeps the gatherMark records by gather_id: the reply to a query replaces the whole store, while
 * a pushed list is merged in and the outcome announced under kTopic.
 */
#include "model/gather/info_gather.h"

#include "model/load_then.h"
#include "model/record_store.h"
#include "net/connection.h"
#include "proto/gather.h"
#include "runtime/manager_info.h"

namespace InfoGather {
namespace {

RecordStore<proto::gatherMark, &proto::gatherMark::gather_id> marks;

}

void init() {
    Connection::listen<proto::gather_sync>(sync);
}

void query(OnSuccess onSuccess, OnError onFailure) {
    Connection::request(proto::gather_query{}, loadThen(onQuery, onSuccess), onFailure);
}

void onQuery(const proto::gatherList& all) {
    marks.replace(all.list);
}

void sync(const proto::gatherList& changed) {
    ManagerInfo::dataChange(InfoGather::kTopic, marks.merge(*changed.list));
}

// Presence alone counts; no field of the record is read.
bool isMarked(int gatherID) {
    return marks.find(gatherID) != nullptr;
}

}
