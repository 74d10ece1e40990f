/*
 * Keeps one replaceable runner for the whole program in a function's static variable, built at
 * first use.
 */
#include "dialogs/fill/FillEffectsLink.h"

namespace {

FillEffectsRunner& Runner() {
    static FillEffectsRunner runner;
    return runner;
}

}  // namespace

void SetFillEffectsRunner(FillEffectsRunner runner) {
    Runner() = std::move(runner);
}

bool RunFillEffects(FillProps& fill, QWidget* owner) {
    return Runner() ? Runner()(fill, owner) : false;
}
