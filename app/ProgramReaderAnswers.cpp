/*
 * Asks the thumbnail upgrade as a yes/no question; every answer but IDYES counts as no.
 */
#include "app/ProgramReaderAnswers.h"

#include "controls/AskMessageBox.h"

bool ProgramReaderAnswers::AskUpgradeThumbnails() {
    return AskMessageBox(
               L"This slide show should be upgraded to support larger icons and embedded file "
               L"information\nUpgrade now?",
               L"UpgradeThumbs") == IDYES;
}
