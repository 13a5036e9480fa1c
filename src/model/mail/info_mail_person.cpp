#include "model/mail/info_mail_person.h"

#include "base/not_built.h"

namespace InfoMailPerson {

int countRedot() {
    NOT_BUILT("InfoMailPerson::countRedot");
    return 0;
}

}
