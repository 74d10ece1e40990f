#pragma once
// The button row at the foot of the program's dialogs: OK (IDOK, the default) and, when asked,
// Cancel (IDCANCEL), wired to accept and reject. Further buttons go in with their role.

class QDialog;
class QDialogButtonBox;

QDialogButtonBox* AddOkCancelButtons(QDialog* dialog, bool withCancel);
