/*
 * Keeps one record in a function-local static, created on first call.
 */
#include "dialogs/show/ShowSheetMemory.h"

namespace showsheet {

ShowSheetMemory& SheetMemory() {
    static ShowSheetMemory memory;
    return memory;
}

}  // namespace showsheet
