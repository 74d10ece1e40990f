#pragma once
// The picture types the application adds to the image file-type registry at start-up:
// "psd", "tif", "tga" and "crw". Call once before pictures are opened; calling again only
// registers the same readers again.
void RegisterExtraImageFileTypes();
