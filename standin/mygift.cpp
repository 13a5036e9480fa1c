// The personal offers. The stand-in makes none of its own: a test gives an account its offers. Their pictures are
// those of the pack's folder "image/pic/mygift", at "/mygift/NAME.png" of the web side.

#include "proto/mygift.h"
#include "engine/files.h"
#include "standin/frame/server.h"
#include "standin/records.h"

#include <algorithm>

namespace standin {
namespace {

constexpr std::string_view kPicturePath = "/mygift/";

/// A plain name of lower-case letters, digits and "_", and ".png": nothing that leaves the folder.
bool isPictureName(std::string_view name) {
    constexpr std::string_view kSuffix = ".png";
    if (name.size() <= kSuffix.size() || !name.ends_with(kSuffix)) return false;
    name.remove_suffix(kSuffix.size());
    return std::ranges::all_of(name,
                               [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'; });
}

WebAnswer picture(const WebRequest& request) {
    const std::string_view name = std::string_view(request.path).substr(kPicturePath.size());
    if (!isPictureName(name)) return {.status = 404};
    const auto bytes = engine::files::read("image/pic/mygift/" + std::string(name));
    if (!bytes) return {.status = 404};
    return {.body = *bytes};
}

}

void addMygift(Server& server) {
    server.web().onPath(std::string(kPicturePath), picture);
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
