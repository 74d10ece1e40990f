#pragma once
// The transition with which the movie passes from the previous slide's picture to a
// slide's picture: eleven kinds with their options, made by cloning the program-wide
// prototypes and stored by name (the slide writes the name, then the transition's Store).

#include <memory>
#include <string>

#include "showcore/ShowArchive.h"

class SlideTransition {
  public:
    virtual ~SlideTransition() = default;

    // A new object of the same kind with every field copied, the three flags included.
    virtual std::unique_ptr<SlideTransition> Clone() const = 0;
    // Same name and duration, then the kind's own options; the flags are not compared.
    virtual bool operator==(const SlideTransition& other) const;
    bool operator!=(const SlideTransition& other) const { return !(*this == other); }
    // u32 duration, then the kind's options.
    virtual void Store(CArchive& ar) const;
    virtual void Load(CArchive& ar, ShowArchiveContext& context);
    // One line for lists and tips, e.g. "Dissolve for 1 second".
    virtual std::wstring Describe() const;
    // Sets the kind's options from the bits of a random number (kinds without options and
    // Spin keep theirs).
    virtual void Randomize(UINT random) { (void)random; }

    // The kind's name: one shared constant text per kind.
    const wchar_t* GetName() const { return name_; }
    UINT GetDuration() const { return duration_; }  // milliseconds
    void SetDuration(UINT milliseconds) { duration_ = milliseconds; }

    // Set by the movie builder before each use; neither stored nor compared.
    bool shadowMatte = false;    // the show's slide border is the shadow
    bool outgoingAlpha = false;  // the previous slide's picture has alpha
    bool incomingAlpha = false;  // this slide's picture has alpha

  protected:
    SlideTransition(const wchar_t* name, UINT duration) : name_(name), duration_(duration) {}
    SlideTransition(const SlideTransition&) = default;
    SlideTransition& operator=(const SlideTransition&) = default;

    // The duration in seconds as the descriptions show it ("%.2g").
    double Seconds() const { return duration_ / 1000.0; }
    // "for N seconds" with Seconds(), "for 1 second" for one.
    std::wstring ForSeconds() const;

  private:
    const wchar_t* name_;
    UINT duration_;
};

// The kinds, in registry order (the registry index is the transition's index).
class PopupTransition : public SlideTransition {  // "None"
  public:
    PopupTransition();
    std::unique_ptr<SlideTransition> Clone() const override;
};

class DissolveTransition : public SlideTransition {
  public:
    DissolveTransition();
    std::unique_ptr<SlideTransition> Clone() const override;
};

class FadeTransition : public SlideTransition {
  public:
    FadeTransition();
    std::unique_ptr<SlideTransition> Clone() const override;
};

class ZoomTransition : public SlideTransition {
  public:
    ZoomTransition();
    std::unique_ptr<SlideTransition> Clone() const override;
};

class PushTransition : public SlideTransition {
  public:
    enum Direction : DWORD { kLeft = 0, kRight = 1, kUp = 2, kDown = 3 };
    PushTransition();
    std::unique_ptr<SlideTransition> Clone() const override;
    bool operator==(const SlideTransition& other) const override;
    void Store(CArchive& ar) const override;
    void Load(CArchive& ar, ShowArchiveContext& context) override;
    std::wstring Describe() const override;
    void Randomize(UINT random) override;

    DWORD direction = kLeft;
    bool blur = false;
};

class AuntieEmTransition : public SlideTransition {  // "Spin"
  public:
    AuntieEmTransition();
    std::unique_ptr<SlideTransition> Clone() const override;
    bool operator==(const SlideTransition& other) const override;
    void Store(CArchive& ar) const override;
    void Load(CArchive& ar, ShowArchiveContext& context) override;
    std::wstring Describe() const override;

    DWORD angle = 540;  // degrees turned in all
    bool blur = false;
};

// The one-option kinds (Wipe, Album, Cube) share equality and storage.
class DirectionTransition : public SlideTransition {
  public:
    bool operator==(const SlideTransition& other) const override;
    void Store(CArchive& ar) const override;
    void Load(CArchive& ar, ShowArchiveContext& context) override;

    DWORD direction = 0;

  protected:
    DirectionTransition(const wchar_t* name, UINT duration) : SlideTransition(name, duration) {}
};

class WipeTransition : public DirectionTransition {
  public:
    // 4 and 5 are the two centre bands, described as "out" and "in".
    enum Direction : DWORD { kLeft = 0, kRight = 1, kUp = 2, kDown = 3, kOut = 4, kIn = 5 };
    WipeTransition();
    std::unique_ptr<SlideTransition> Clone() const override;
    std::wstring Describe() const override;
    void Randomize(UINT random) override;
};

class BookTransition : public DirectionTransition {  // "Album"
  public:
    BookTransition();
    std::unique_ptr<SlideTransition> Clone() const override;
    std::wstring Describe() const override;
    void Randomize(UINT random) override;
};

class CubeTransition : public DirectionTransition {
  public:
    CubeTransition();
    std::unique_ptr<SlideTransition> Clone() const override;
    std::wstring Describe() const override;
    void Randomize(UINT random) override;
};

class WindowTransition : public SlideTransition {
  public:
    enum Shape : DWORD { kSquare = 0, kDiamond = 1, kCircle = 2, kEye = 3 };
    WindowTransition();
    std::unique_ptr<SlideTransition> Clone() const override;
    bool operator==(const SlideTransition& other) const override;
    void Store(CArchive& ar) const override;
    void Load(CArchive& ar, ShowArchiveContext& context) override;
    std::wstring Describe() const override;
    void Randomize(UINT random) override;

    DWORD closing = 0;  // 0 open, 1 close
    DWORD shape = kSquare;
};

class BlindsTransition : public SlideTransition {
  public:
    BlindsTransition();
    std::unique_ptr<SlideTransition> Clone() const override;
    bool operator==(const SlideTransition& other) const override;
    void Store(CArchive& ar) const override;
    void Load(CArchive& ar, ShowArchiveContext& context) override;
    std::wstring Describe() const override;
    void Randomize(UINT random) override;

    bool vertical = false;
    bool closing = false;
    DWORD slats = 10;
};

// The registry of prototypes (indices 0 to 10: None, Dissolve, Fade, Zoom, Push, Spin,
// Wipe, Window, Album, Cube, Blinds).
inline constexpr int kTransitionCount = 11;
// A clone of the prototype; an index outside 0 to 10 gives "None".
std::unique_ptr<SlideTransition> CloneTransitionPrototype(int index);
// The first prototype whose name equals the text exactly; 0 ("None") when none does.
int GetTransitionIndexByName(const std::wstring& name);
std::unique_ptr<SlideTransition> CreateTransitionByName(const std::wstring& name);
int GetTransitionIndex(const SlideTransition& transition);
// The prototype's name; an index outside 0 to 10 gives "None".
const wchar_t* GetTransitionName(int index);
// What a new slide gets: "Dissolve" of 1,000 ms.
std::unique_ptr<SlideTransition> CreateDefaultTransition();
