#pragma once
// A check box's or radio button's new state, however it came: a click, a key, a screen
// reader's toggle action (which clicks nothing) or the program's setChecked. The controls
// that depend on it follow it so, whoever changed it.
//
// What a data exchange sets while it loads the controls is not reported: the record
// already holds those values, and the dialog brings its dependents up to date after the
// load. A radio button of an exclusive group reports only being checked, so a switch
// within the group reports once.

#include <functional>

class QAbstractButton;
class QObject;

// `changed` runs in `context` (and no longer once it is gone).
void OnCheckChanged(QAbstractButton* button, QObject* context, std::function<void()> changed);
