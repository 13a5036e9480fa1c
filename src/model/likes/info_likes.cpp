#include "model/likes/info_likes.h"

#include "base/not_built.h"

namespace InfoLikes {

int countRedot() {
    NOT_BUILT("InfoLikes::countRedot");
    return 0;
}

}
