#pragma once
// Pictures and shows for the builder's tests, in a scratch folder of their own.

#include <filesystem>
#include <string>

#include "Libraries/mfcgdi/WinBitmap.h"
#include "document/TrevoltDoc.h"
#include "imaging/jpeg/JpegBmp.h"

namespace buildtest {

class Scratch {
  public:
    Scratch();
    ~Scratch();
    std::filesystem::path Path(const std::string& name) const { return dir_ / name; }
    // A solid JPEG picture (colour 0x00RRGGBB) written under the name.
    std::wstring Picture(const std::string& name, int width, int height, DWORD rgb) const;

  private:
    std::filesystem::path dir_;
};

// A new show of the pictures: frame rate, display time and transition as given.
void MakeShow(CTrevoltDoc& document, const std::vector<std::wstring>& pictures, int width, int height,
              int fps, int displayMs, const wchar_t* transition, unsigned transitionMs);

}  // namespace buildtest
