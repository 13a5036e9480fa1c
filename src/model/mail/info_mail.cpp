#include "model/mail/info_mail.h"

#include "base/not_built.h"

namespace InfoMail {

int countRedot() {
    NOT_BUILT("InfoMail::countRedot");
    return 0;
}

}
