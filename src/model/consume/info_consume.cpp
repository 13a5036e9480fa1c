/*
 * Holds one record of two unlock steps, whose fields serve as row ids when the getters look up the
 * sheets. A query's reply replaces the record and a push is merged into it. The unlock requests
 * hand their outcome to the caller and leave the record as it is.
 */
#include "model/consume/info_consume.h"

#include "net/connection.h"
#include "runtime/csv_parser.h"
#include "runtime/manager_info.h"

namespace InfoConsume {
namespace {

proto::consumeInfo record;

}

void init() {
    Connection::listen<proto::consume_sync>(sync);
}

void query(OnReply<proto::consume_query> onSuccess, OnError onFailure) {
    const auto load = [=](const auto& reply) {
        // The record is replaced first, so the caller's callback already reads the new steps.
        onQuery(reply);
        onSuccess(reply);
    };
    Connection::request(proto::consume_query{}, load, onFailure);
}

void onQuery(const proto::consumeInfo& loaded) {
    record = loaded;
}

void sync(const proto::consume_sync& push) {
    ManagerInfo::dataChange(InfoConsume::kTopic, proto::merge(record, push));
}

void bagUnlock(OnSuccess onSuccess, OnError onFailure) {
    Connection::request(proto::consume_bag_unlock{}, onSuccess, onFailure);
}

void armoryUnlock(OnSuccess onSuccess, OnError onFailure) {
    Connection::request(proto::consume_armory_unlock{}, onSuccess, onFailure);
}

Row getBagAmount() {
    return CsvParser::getCsvData("bag_unlock", record.bag_unlock);
}

Row getArmoryAmount() {
    return CsvParser::getCsvData("armory_unlock", record.armory_unlock);
}

}
