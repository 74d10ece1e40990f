#pragma once
// Text variables: "^(name)" tokens in the show's texts, replaced slide by slide by a
// built-in value of the slide and its picture or by a user variable of the show.

#include <string>

#include "Libraries/ImageFile/CameraInfo.h"
#include "showcore/UserVariable.h"
#include "platform/wintypes.h"

// What the built-in variables read of one slide. The slide record provides it.
class TextVariableSlide {
  public:
    virtual ~TextVariableSlide() = default;
    virtual std::wstring GetDisplayName() const = 0;
    virtual std::wstring GetPicturePath() const = 0;
    // The frame label text when the slide's label flag is set, else the display name.
    virtual std::wstring GetLabel() const = 0;
    // Crop rectangle of the picture, pixels of the unturned picture.
    virtual RECT GetCrop() const = 0;
    virtual const CameraInfo& GetCamera() const = 0;
    // Position in the current document counted from 1 (1 when it is not there).
    virtual int GetSlideNumber() const = 0;
    // The slide's own values of slide-specific variables.
    virtual const UserVariableList& GetSlideVariables() const = 0;
};

inline constexpr UINT kBuiltinVariableCount = 12;

// The built-in names in menu and token order: "Name", "FileName", "Label", "Width",
// "Height", "Date", "Time", "Date:", "FStop", "ExposureTime", "FocalLength", "Slide Index".
const wchar_t* BuiltinVariableName(UINT index);

// "^(name)" of built-in n below 12, else of the current document's user variable n - 12;
// empty when there is none. Throws "The document is not available" for n >= 12 without
// a current document.
std::wstring TextVariableToken(UINT n);
// True when the variable's name is one of the built-in names (exact).
bool IsBuiltinVariableName(const UserVariable& variable);

// Replaces every token the slide or the show's user variables know, in up to 10 passes so
// that tokens brought in by values are expanded too. Built-in names win over user
// variables; unknown names and unclosed tokens stay as they are. Expansion stops, leaving
// the remaining tokens, where a replacement would make the text longer than 2^20
// characters.
void ExpandTextVariables(std::wstring& text, const TextVariableSlide& slide,
                         const UserVariableList& showVariables);
// The same with the current document's user variables; throws std::truntime_error "The
// document is not available" when a token needs them and there is no current document.
void ExpandTextVariables(std::wstring& text, const TextVariableSlide& slide);
