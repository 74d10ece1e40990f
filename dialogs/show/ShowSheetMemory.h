#pragma once

// What the show properties sheets of one run share: never stored, zero at start.
namespace showsheet {

struct ShowSheetMemory {
    int lastPage = 0;        // the page active when a sheet last closed
    int examplePicture = 0;  // 0 none, 1 landscape, 2 portrait
    int lengthUnit = 0;      // 0 pixels, 1 inches, 2 centimetres
};

// The run's one record, shared by the sheet, its pages and the Change Movie Size dialog.
ShowSheetMemory& SheetMemory();

}  // namespace showsheet
