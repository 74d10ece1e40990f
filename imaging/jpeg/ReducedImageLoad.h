#pragma once
// Opening a picture file no larger than it will be shown: a JPEG picture is decoded at the
// largest reduction (1, 1/2, 1/4 or 1/8, by a smaller inverse DCT) that still gives at
// least the size asked for; a GIF, and a TIFF of 8 bits a pixel or more, at that reduction
// too, each pixel the mean of those it covers, summed as the rows are decoded; other
// pictures load whole. What a picture shown at a third of its size, say, costs is then a
// quarter of the memory (and, for a JPEG, of the decoding).
//
// The slide-picture renderer calls it with the size its fitted picture will have in the
// whole picture's terms: for a picture fitted into a 1280 x 960 box, that box; for a crop
// of a picture, the fitted size times picture size / crop size. Rectangles in the whole
// picture's pixels (crops) are divided by the returned reduction.
//
// Failures are those of LoadImageFile; a JPEG picture whose data end early throws
// ImageFile::PartialReadWarning with the rows read kept and every other row black.

#include <string>
#include <vector>

#include "Libraries/ImageFile/ImageFile.h"
#include "Libraries/mfcgdi/WinBitmap.h"

// The reduction (1, 2, 4 or 8) for a width x height picture shown at least minWidth x
// minHeight: the largest whose picture (the size divided by it, rounded down) keeps both.
int ReductionCovering(int width, int height, int minWidth, int minHeight);

// Loads the picture from the stream by the lower-case extension, reduced as above; returns
// the reduction (1 for pictures that load whole). The picture's size is the whole one
// divided by the reduction, rounded up.
int LoadImageFileAtLeast(WinBitmap& picture, ImageFileStream& stream, const std::wstring& extension,
                         int minWidth, int minHeight, CameraInfo* camera = nullptr,
                         std::vector<BYTE>* extra = nullptr);

// The same for a file named by a program path (backslashes or slashes).
int LoadImageFileAtLeastFromPath(WinBitmap& picture, const std::wstring& path, int minWidth, int minHeight,
                                 CameraInfo* camera = nullptr, std::vector<BYTE>* extra = nullptr);

// Loads the picture at the given reduction (1, 2, 4 or 8) when it is a picture that
// reduces (above), whole otherwise; returns the reduction applied.
int LoadImageFileReduced(WinBitmap& picture, ImageFileStream& stream, const std::wstring& extension,
                         int reduction, CameraInfo* camera = nullptr, std::vector<BYTE>* extra = nullptr);
