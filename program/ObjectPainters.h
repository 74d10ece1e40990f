#pragma once
// The objects' own drawing lent to the document's list icons and show previews, which lie
// below the object classes' drawing.

// Call once at start-up, before any list icon or preview is made.
void InstallObjectPainters();
