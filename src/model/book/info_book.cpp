#include "model/book/info_book.h"

#include "base/not_built.h"

namespace InfoBook {

std::optional<Page> getRandomID() {
    NOT_BUILT("InfoBook::getRandomID");
    return {};
}

}
