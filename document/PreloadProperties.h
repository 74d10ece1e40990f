#pragma once
// The loading screen of a published movie: whether and how much to preload, and its look,
// one of three styles with options of their own. The record owns its style.

#include <memory>
#include <string>

#include "content/FontProps.h"
#include "showcore/ShowArchive.h"

// A look of the loading screen; its name is also its identity in files.
class PreloadStyle {
  public:
    virtual ~PreloadStyle() = default;
    const std::wstring& GetName() const { return name_; }
    // Same name; the styles with options compare those too.
    virtual bool IsEqual(const PreloadStyle& other) const;
    virtual std::unique_ptr<PreloadStyle> Clone() const = 0;
    virtual void Load(CArchive& ar, ShowArchiveContext& context) = 0;
    virtual void Store(CArchive& ar) const = 0;

  protected:
    explicit PreloadStyle(const wchar_t* name) : name_(name) {}
    PreloadStyle(const PreloadStyle&) = default;
    PreloadStyle& operator=(const PreloadStyle&) = default;

  private:
    std::wstring name_;
};

// "None": nothing to store.
class PreloadNone : public PreloadStyle {
  public:
    PreloadNone() : PreloadStyle(L"None") {}
    std::unique_ptr<PreloadStyle> Clone() const override { return std::make_unique<PreloadNone>(*this); }
    void Load(CArchive&, ShowArchiveContext&) override {}
    void Store(CArchive&) const override {}
};

// "Text Only": the font, then u32 position.
class PreloadText : public PreloadStyle {
  public:
    PreloadText() : PreloadStyle(L"Text Only") {}
    bool IsEqual(const PreloadStyle& other) const override;
    std::unique_ptr<PreloadStyle> Clone() const override { return std::make_unique<PreloadText>(*this); }
    void Load(CArchive& ar, ShowArchiveContext& context) override;
    void Store(CArchive& ar) const override;

    FontProps font;
    DWORD position = 2;  // 0 top, 1 upper, 2 middle, 3 lower, 4 bottom
};

// "Smooth Bar": u32 text style, the font, u32 bar colour, u32 position, u32 size.
class PreloadSmoothBar : public PreloadStyle {
  public:
    PreloadSmoothBar() : PreloadStyle(L"Smooth Bar") {}
    bool IsEqual(const PreloadStyle& other) const override;
    std::unique_ptr<PreloadStyle> Clone() const override { return std::make_unique<PreloadSmoothBar>(*this); }
    void Load(CArchive& ar, ShowArchiveContext& context) override;
    void Store(CArchive& ar) const override;
    bool HasText() const { return textStyle != 0; }

    DWORD textStyle = 2;  // 0 no text, 1 above the bar, 2 in the bar, 3 below the bar
    DWORD position = 3;   // as PreloadText
    DWORD size = 0;       // 0 small, 1 medium, 2 large
    FontProps font;
    COLORREF barColour = 0xA0F0A0;
};

// The registry: 0 "None", 1 "Text Only", 2 "Smooth Bar".
inline constexpr int kPreloadStyleCount = 3;
// The registry index of the name (exact); 0 for any other name.
int FindPreloadStyle(const std::wstring& name);
// A new style of the registry index with its defaults; an index outside the registry gives "None".
std::unique_ptr<PreloadStyle> NewPreloadStyle(int index);
const wchar_t* PreloadStyleName(int index);

class PreloadProperties {
  public:
    PreloadProperties();
    PreloadProperties(const PreloadProperties& other);
    PreloadProperties& operator=(const PreloadProperties& other);
    virtual ~PreloadProperties() = default;

    // The four values and the first style's IsEqual of the second.
    friend bool operator==(const PreloadProperties& a, const PreloadProperties& b);

    // Bytes preload, u32 percentage, bytes show first slide and adaptive, the style's
    // name, the style's own fields.
    void Store(CArchive& ar) const;
    // An unknown style name gives "None", which reads nothing more.
    void Load(CArchive& ar, ShowArchiveContext& context);

    const PreloadStyle& GetStyle() const { return *style_; }
    PreloadStyle& GetStyle() { return *style_; }
    // Replaces the style (never null: null gives "None").
    void SetStyle(std::unique_ptr<PreloadStyle> style);

    bool preload = false;
    DWORD percentage = 100;
    bool showFirstSlide = false;
    bool adaptive = false;

  private:
    std::unique_ptr<PreloadStyle> style_;
};
