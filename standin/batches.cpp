/*
 * Has the server answer the three user_init queries, each as a batch.
 */
#include "proto/user.h"
#include "standin/frame/server.h"

namespace standin {

void addBatches(Server& server) {
    server.answerBatch<proto::user_init_query>();
    server.answerBatch<proto::user_init_query_dust>();
    server.answerBatch<proto::user_init_query_actv>();
}

}
