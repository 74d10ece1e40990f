#pragma once
// The "Effects" command of the objects page: the dialog of the object's kind on copies of
// its entry and exit effects.

class QWidget;
class TandGObj;

// True after OK, with both effects written back to the object; false (object unchanged)
// after Cancel.
bool RunObjectEffectsDialog(TandGObj& object, QWidget* parent);
