#include "proto/tower.h"
#include "standin/frame/server.h"

namespace standin {

void addTower(Server& server) {
    server.answerWithState<proto::tower_query, proto::towerInfo>();
}

}
