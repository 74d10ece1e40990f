#pragma once
// The program's dialogs with the property dialogs the shell opens: the application's own
// (`ProgramDialogs`) and those of dialogs/, which the shell cannot depend on.

#include "app/dialogs/ProgramDialogs.h"

class EditorDialogs : public ProgramDialogs {
  public:
    bool HasTransitionOptions(const SlideTransition& transition) const override;
    bool RunTransitionOptions(QWidget* owner, SlideTransition& working, std::optional<QPoint> at) override;
};

// The runners the controls of dialogs/ take from the program (the fill buttons' sheet).
void PlugInEditorRunners();
