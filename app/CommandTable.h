#pragma once
// The commands of the main window by id: what each does and how its menu items and
// buttons look right now (enabled, ticked, text). A command without an entry is disabled,
// as the class library disables commands nobody handles.

#include <functional>
#include <map>
#include <optional>

#include <QString>

struct CommandUi {
    bool enabled = true;
    std::optional<bool> checked;  // set: the item shows a tick when true
    std::optional<QString> text;  // set: the item's new text
};

class CommandTable {
  public:
    using Run = std::function<void()>;
    using Update = std::function<void(CommandUi&)>;

    // Replaces the id's entry. An empty run does nothing (a command whose work belongs to
    // a window that is not there yet); an empty update leaves the command enabled.
    void Set(int id, Run run, Update update = {});
    bool Has(int id) const { return commands_.count(id) != 0; }
    // Runs the command; false when there is none or it is disabled.
    bool Execute(int id) const;
    CommandUi State(int id) const;

  private:
    struct Command {
        Run run;
        Update update;
    };
    std::map<int, Command> commands_;
};
