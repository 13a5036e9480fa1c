// The personal offers. The stand-in makes none of its own: a test gives an account its offers. Their pictures are
// those of the pack's folder "image/pic/mygift", at "/mygift/NAME.png" of the web side.

#include "proto/mygift.h"
#include "standin/frame/server.h"
#include "standin/pictures.h"
#include "standin/records.h"

namespace standin {
namespace {

constexpr std::string_view kPicturePath = "/mygift/";

}

void addMygift(Server& server) {
    servePictures(server, kPicturePath, "image/pic/mygift");
    server.on<proto::mygift_query>([](Account& account, const auto&, proto::mygift_query::Reply& reply) {
        reply.list = account.state<proto::mygiftState>().list;
    });
    server.on<proto::mygift_set_ignore>([](Account& account, const proto::mygift_set_ignore& request, auto&) {
        proto::mygiftInfo* offer = find(account.state<proto::mygiftState>().list, &proto::mygiftInfo::id, *request.id);
        require(offer != nullptr);
        offer->ignore_time = account.now();
        account.push(proto::mygift_sync{.list = std::vector<proto::mygiftInfo>{*offer}});
    });
}

}
