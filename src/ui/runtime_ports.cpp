/*
 * Passes the runtime's toast and default font requests to the UI.
 */
#include "runtime/ports.h"
#include "ui/alert.h"
#include "ui/style.h"

namespace runtime::ports {

void showToast(const std::string& text) {
    Alert::open(text);
}

void setDefaultFont(const std::string& font) {
    Style::setDefaultFont(font);
}

}
