/*
 * Maps the object's lifetime to a begin and an end message to the main window, with a step message
 * for each Step.
 */
#include "app/TrevoltProgressBar.h"

#include <QWidget>

#include "app/StatusMessages.h"
#include "controls/MainWindow.h"
#include "controls/WindowMessages.h"

TrevoltProgressBar::TrevoltProgressBar(int steps) {
    SendWindowMessage(GetMainWindow(), ProgressMessage(), kProgressBegin, steps < 0 ? 0 : steps);
}

TrevoltProgressBar::~TrevoltProgressBar() {
    SendWindowMessage(GetMainWindow(), ProgressMessage(), kProgressEnd, 0);
}

void TrevoltProgressBar::Step() {
    // Any answer other than 1 counts as a cancel.
    if (SendWindowMessage(GetMainWindow(), ProgressMessage(), kProgressStep, 0) != 1) throw Cancel();
}
