#pragma once
// The clipboard, held open by one Clipboard object on the stack around a copy or paste.
// Formats are the Windows numbers: CF_UNICODETEXT is plain text (text/plain, UTF-8 on the
// desktop); the program's own formats come from RegisterClipboardFormat and travel as
// private MIME types ("application/x-quorvane-<name>"). Data blocks are byte vectors;
// Unicode text is UTF-16LE ending in a NUL character. User-interface thread only.
//
// Failures throw std::truntime_error: "Failed to open clipboard" (no GUI application, or
// another Clipboard object holds it open), "Clipboard is not open", "Failed to get
// clipboard data", "Failed to set clipboard data".

#include <string>
#include <vector>

#include "platform/Win32Types.h"

constexpr UINT CF_UNICODETEXT = 13;

// The number of a program format; the same name always gives the same number (0xC000 up).
UINT RegisterClipboardFormat(const std::wstring& name);

class Clipboard {
  public:
    // window: the owner, accepted for the callers' sake.
    explicit Clipboard(const void* window = nullptr);
    ~Clipboard();
    Clipboard(const Clipboard&) = delete;
    Clipboard& operator=(const Clipboard&) = delete;

    void Close();
    void CheckOpen() const;

    // The last of the clipboard's formats, in its own order, that is in wanted; 0 for none.
    UINT FindFormat(const std::vector<UINT>& wanted) const;
    std::vector<BYTE> GetData(UINT format) const;
    // Empties the clipboard, then places the data as its only format.
    void SetData(UINT format, const std::vector<BYTE>& data);
    void SetText(const std::wstring& text);

  private:
    bool opened_ = false;
};
