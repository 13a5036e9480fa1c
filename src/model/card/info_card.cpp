#include "model/card/info_card.h"

#include "base/not_built.h"

namespace InfoCard {

Ref<const proto::cardInfo> getCardOnHero(HeroId, int) {
    NOT_BUILT("InfoCard::getCardOnHero");
    return {};
}

}
