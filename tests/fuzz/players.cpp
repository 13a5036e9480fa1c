// What other players' clients write and the server passes on: the links of chat messages, the looks of the players in
// the camp, the looks of stalls and the layouts and music of homes.
#include "fuzz.h"
#include "model/chat/online_chat.h"
#include "model/exchange/info_exchange.h"
#include "model/home/info_home.h"
#include "model/online/online_camp.h"
#include "view/chat/chat_link.h"

namespace fuzz {

void chatLinks(std::string_view bytes) {
    using TYPE = OnlineChat::TYPE;
    for (const TYPE type : {TYPE::HERO, TYPE::PET, TYPE::EQUIP, TYPE::CARD}) {
        ChatLinks::read(OnlineChat::Message{.type = static_cast<int>(type), .pack = std::string(bytes)});
    }
}

void looks(std::string_view bytes) {
    const std::string text(bytes);
    OnlineCamp::decodeAppear(text);
    OnlineCamp::decodeLook(text);
}

void stallLooks(std::string_view bytes) {
    InfoExchange::readLook(std::string(bytes));
}

void homeLayouts(std::string_view bytes) {
    const std::string text(bytes);
    // What is read back is what the home's own client would write again.
    InfoHome::encodeDevices(InfoHome::decodeDevices(text));
    InfoHome::encodeMusic(InfoHome::decodeMusic(text));
}

}
