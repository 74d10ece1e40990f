/*
 * Keeps one run and one update callback per id and answers both execution and display from them.
 */
#include "app/CommandTable.h"

void CommandTable::Set(int id, Run run, Update update) {
    commands_[id] = Command{std::move(run), std::move(update)};
}

bool CommandTable::Execute(int id) const {
    const auto found = commands_.find(id);
    // State is asked afresh, so a command disabled since the last display refresh does not run.
    if (found == commands_.end() || !State(id).enabled) return false;
    // A copy: the command may replace its own entry.
    const Run run = found->second.run;
    if (run) run();
    return true;
}

CommandUi CommandTable::State(int id) const {
    CommandUi ui;
    const auto found = commands_.find(id);
    if (found == commands_.end()) {
        ui.enabled = false;
        return ui;
    }
    if (found->second.update) found->second.update(ui);
    return ui;
}
