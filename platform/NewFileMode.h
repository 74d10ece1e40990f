#pragma once
// The mode a plain create gives a new file: the mode asked for less the process's umask.
// Files written under a private temporary name (mkstemp makes them 0600) take it before
// they are renamed into place, so that the user's umask decides who may read them.

#include <sys/types.h>

// requested: 0666 for documents, 0777 for programs.
mode_t NewFileMode(mode_t requested);
