/*
 * Passes the beep on to Qt and keeps no state.
 */
#include "platform/beep_qt.h"

#include <QApplication>

namespace notarion {

void QtBeep::Beep() { QApplication::beep(); }

}  // namespace notarion
