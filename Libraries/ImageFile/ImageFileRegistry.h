#pragma once
// The image file-type registry: lower-case file extension (compared exactly) to the
// factory of its reader. The built-in types are there from program start; the
// application adds its own before it opens pictures. Written only at start-up, read
// afterwards; nothing is locked.

#include <memory>
#include <string>

#include "Libraries/ImageFile/ImageFile.h"

// Makes a reader over the stream (not owned by the reader); the caller owns the reader.
using ImageFileFactory = ImageFile* (*)(ImageFileStream* stream);

// Sets the factory for the extension, replacing an earlier one.
void RegisterImageFileType(ImageFileFactory factory, const std::wstring& extension);

// The factory for the extension, or null when none is registered.
ImageFileFactory FindImageFileType(const std::wstring& extension);

// A new reader for the extension, or null when none is registered.
std::unique_ptr<ImageFile> CreateImageFile(const std::wstring& extension, ImageFileStream* stream);
