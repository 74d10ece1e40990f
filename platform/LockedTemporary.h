#pragma once
// The temporary a file is written under before it is renamed to its own name (the target):
// beside the target, named target + ".part" and six letters and digits (mkstemp's, so made
// owner-only). Its writer holds an exclusive lock on it (flock) from the moment it is made
// until it is renamed or removed, so a temporary whose writer was killed is known as such:
// nobody holds its lock. The lock goes with the writer's process however that ends; nothing
// but the lock is taken as a sign of life, so no age or process number is guessed at.

#include <string>

namespace platform {

// Makes and locks a new temporary for target, after removing the stale ones of that target
// (RemoveStaleTemporaries). The descriptor (close-on-exec) holds the lock until it and
// every duplicate of it are closed: the caller closes it only after the rename or removal.
// -1 with errno set when none can be made. On a file system without locks the temporary is
// made all the same, unlocked, and no cleaner removes it.
int CreateLockedTemporary(const std::string& target, std::string& temporary);

// Removes the temporaries of exactly this target whose writers are gone: names made as
// above for this target and no other, regular files (a link is never followed) of this
// user, whose lock nobody holds, taken while the remover holds that lock. A writer caught
// between making its temporary and locking it finds the name gone once it holds the lock,
// and makes another. Returns how many went.
int RemoveStaleTemporaries(const std::string& target);

}  // namespace platform
