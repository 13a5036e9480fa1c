#include "base/not_built.h"
#include "devtools/console/console.h"

namespace Console {

bool cmd(const std::string&) {
    NOT_BUILT("Console::cmd");
    return false;
}

void showHelp() {
    NOT_BUILT("Console::showHelp");
}

}
