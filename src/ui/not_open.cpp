/*
 * Looks up one fixed message and shows it as an alert.
 */
#include "ui/not_open.h"

#include "runtime/localization.h"
#include "ui/alert.h"

void sayNotOpen() {
    Alert::open(getSrcText("功能尚未开放"));
}
