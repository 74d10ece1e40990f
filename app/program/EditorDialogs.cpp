#include "app/program/EditorDialogs.h"

#include "dialogs/fill/DlgFillEffects.h"
#include "dialogs/fill/FillEffectsLink.h"
#include "dialogs/transitions/DlgTransOptions.h"
#include "dialogs/transitions/TransitionPageChoice.h"

bool EditorDialogs::HasTransitionOptions(const SlideTransition& transition) const {
    return TransitionHasOptions(transition);
}

bool EditorDialogs::RunTransitionOptions(QWidget* owner, SlideTransition& working, std::optional<QPoint> at) {
    return RunTransitionOptionsDialog(owner, working, at);
}

void PlugInEditorRunners() { SetFillEffectsRunner(RunFillEffectsSheet); }
