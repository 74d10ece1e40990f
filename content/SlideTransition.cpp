/*
 * Keeps one prototype object per kind in a fixed table and makes transitions by cloning the entry
 * picked by index or by name. The position in the table is the transition's index, and a name is
 * resolved by searching the same table. Store and Load of each kind with options run the base part
 * first, for the duration, and then the options in one fixed order, so the two must change
 * together. The name is not written here, so an object of the right kind has to exist before Load
 * is called on it.
 */
#include "content/SlideTransition.h"

#include <array>

#include "support/Format.h"

namespace {

// These texts are lookup keys as well as display names: GetTransitionIndexByName compares against
// them, so after a change the old text resolves to index 0.
constexpr const wchar_t* kNone = L"None";
constexpr const wchar_t* kDissolve = L"Dissolve";
constexpr const wchar_t* kFade = L"Fade";
constexpr const wchar_t* kZoom = L"Zoom";
constexpr const wchar_t* kPush = L"Push";
constexpr const wchar_t* kSpin = L"Spin";
constexpr const wchar_t* kWipe = L"Wipe";
constexpr const wchar_t* kWindow = L"Window";
constexpr const wchar_t* kAlbum = L"Album";
constexpr const wchar_t* kCube = L"Cube";
constexpr const wchar_t* kBlinds = L"Blinds";
constexpr UINT kStandardDuration = 1000;

// A word of a table by an option read from a file; an option past the table has none.
template <std::size_t N>
const wchar_t* Word(const std::array<const wchar_t*, N>& words, DWORD option) {
    // DWORD is unsigned, so one comparison covers every bad value: with four words, option 3 gives
    // the last one and option 4 gives empty text. Load takes options as they come, which is why
    // the check sits here.
    return option < N ? words[option] : L"";
}

// The position of each word is the option's number, so the order has to follow
// PushTransition::Direction.
constexpr std::array<const wchar_t*, 4> kPushWords = {L"left", L"right", L"up", L"down"};
// Follows WipeTransition::Direction, with the two centre bands last at 4 and 5.
constexpr std::array<const wchar_t*, 6> kWipeWords = {L"left", L"right", L"up", L"down", L"out", L"in"};
constexpr std::array<const wchar_t*, 2> kSideWords = {L"left", L"right"};
// Same order as WindowTransition::Shape.
constexpr std::array<const wchar_t*, 4> kShapeWords = {L"square", L"diamond", L"circle", L"eye"};

DWORD ReadDword(CArchive& ar) {
    DWORD value = 0;
    ar >> value;
    return value;
}

// T is the class whose Clone makes the call, so the copy keeps that kind's options. A class
// derived from a kind needs its own Clone, or it would be copied as its base.
template <class T>
std::unique_ptr<SlideTransition> CloneOf(const T& transition) {
    return std::make_unique<T>(transition);
}

// The table is built on the first call, so it does not depend on the order in which static objects
// of other files are set up. The entries must keep their order, because callers use positions as
// indices, and there must be kTransitionCount of them, since a missing one would be a null pointer
// that the name search dereferences.
const std::array<std::unique_ptr<SlideTransition>, kTransitionCount>& Prototypes() {
    static const std::array<std::unique_ptr<SlideTransition>, kTransitionCount> prototypes = {
        std::make_unique<PopupTransition>(),  std::make_unique<DissolveTransition>(),
        std::make_unique<FadeTransition>(),   std::make_unique<ZoomTransition>(),
        std::make_unique<PushTransition>(),   std::make_unique<AuntieEmTransition>(),
        std::make_unique<WipeTransition>(),   std::make_unique<WindowTransition>(),
        std::make_unique<BookTransition>(),   std::make_unique<CubeTransition>(),
        std::make_unique<BlindsTransition>(),
    };
    return prototypes;
}

}  // namespace

// Compares the characters of the names, not the pointers. Kinds without options use this as it is;
// the others call it and then compare their own fields.
bool SlideTransition::operator==(const SlideTransition& other) const {
    return std::wstring_view(name_) == std::wstring_view(other.name_) && duration_ == other.duration_;
}

void SlideTransition::Store(CArchive& ar) const {
    ar << DWORD(duration_);
}

void SlideTransition::Load(CArchive& ar, ShowArchiveContext&) {
    duration_ = ReadDword(ar);
}

std::wstring SlideTransition::ForSeconds() const {
    // The singular is chosen from the formatted text, not from the number, so it agrees with what
    // is shown: 1,040 ms is rounded to "1" and reads "for 1 second", while 1,500 ms reads "for 1.5
    // seconds".
    const std::wstring seconds = FormatString(L"%.2g", Seconds());
    return L"for " + seconds + (seconds == L"1" ? L" second" : L" seconds");
}

std::wstring SlideTransition::Describe() const {
    return FormatString(L"%s %s", name_, ForSeconds().c_str());
}

// The one kind that starts with a duration of 0. As the first prototype it is also what unknown
// names and indices fall back to.
PopupTransition::PopupTransition() : SlideTransition(kNone, 0) {}
std::unique_ptr<SlideTransition> PopupTransition::Clone() const {
    return CloneOf(*this);
}

DissolveTransition::DissolveTransition() : SlideTransition(kDissolve, kStandardDuration) {}
std::unique_ptr<SlideTransition> DissolveTransition::Clone() const {
    return CloneOf(*this);
}

FadeTransition::FadeTransition() : SlideTransition(kFade, kStandardDuration) {}
std::unique_ptr<SlideTransition> FadeTransition::Clone() const {
    return CloneOf(*this);
}

ZoomTransition::ZoomTransition() : SlideTransition(kZoom, kStandardDuration) {}
std::unique_ptr<SlideTransition> ZoomTransition::Clone() const {
    return CloneOf(*this);
}

PushTransition::PushTransition() : SlideTransition(kPush, kStandardDuration) {}
std::unique_ptr<SlideTransition> PushTransition::Clone() const {
    return CloneOf(*this);
}
bool PushTransition::operator==(const SlideTransition& other) const {
    // The pointer form of the cast gives null for another kind, so a mismatch ends as false and
    // not as an exception.
    const auto* o = dynamic_cast<const PushTransition*>(&other);
    return o && SlideTransition::operator==(other) && direction == o->direction && blur == o->blur;
}
void PushTransition::Store(CArchive& ar) const {
    SlideTransition::Store(ar);
    // The flag takes a full 32-bit value here, unlike the flags of Blinds, and Load has to read
    // the same width.
    ar << direction << DWORD(blur ? 1 : 0);
}
void PushTransition::Load(CArchive& ar, ShowArchiveContext& context) {
    SlideTransition::Load(ar, context);
    // A direction outside 0 to 3 is kept and stored again unchanged; Describe then has no word for
    // it.
    direction = ReadDword(ar);
    blur = ReadDword(ar) != 0;
}
std::wstring PushTransition::Describe() const {
    return FormatString(L"%s %s %s", GetName(), Word(kPushWords, direction), ForSeconds().c_str());
}
void PushTransition::Randomize(UINT random) {
    // Two bits cover the four directions exactly, so 6 gives 2, "up". The blur is left alone.
    direction = random & 3;
}

AuntieEmTransition::AuntieEmTransition() : SlideTransition(kSpin, kStandardDuration) {}
std::unique_ptr<SlideTransition> AuntieEmTransition::Clone() const {
    return CloneOf(*this);
}
bool AuntieEmTransition::operator==(const SlideTransition& other) const {
    const auto* o = dynamic_cast<const AuntieEmTransition*>(&other);
    return o && SlideTransition::operator==(other) && angle == o->angle && blur == o->blur;
}
void AuntieEmTransition::Store(CArchive& ar) const {
    SlideTransition::Store(ar);
    ar << angle << DWORD(blur ? 1 : 0);
}
void AuntieEmTransition::Load(CArchive& ar, ShowArchiveContext& context) {
    SlideTransition::Load(ar, context);
    angle = ReadDword(ar);
    blur = ReadDword(ar) != 0;
}
std::wstring AuntieEmTransition::Describe() const {
    // The angle is unsigned in storage but shown signed, so 0xFFFFFE98 reads as -360.
    return FormatString(L"%s %d degrees %s", GetName(), int(angle), ForSeconds().c_str());
}

bool DirectionTransition::operator==(const SlideTransition& other) const {
    // The cast succeeds for any of the kinds that share this class, so a Wipe and a Cube of the
    // same direction are told apart only by the name comparison in the base operator.
    const auto* o = dynamic_cast<const DirectionTransition*>(&other);
    return o && SlideTransition::operator==(other) && direction == o->direction;
}
void DirectionTransition::Store(CArchive& ar) const {
    SlideTransition::Store(ar);
    ar << direction;
}
void DirectionTransition::Load(CArchive& ar, ShowArchiveContext& context) {
    SlideTransition::Load(ar, context);
    direction = ReadDword(ar);
}

WipeTransition::WipeTransition() : DirectionTransition(kWipe, kStandardDuration) {}
std::unique_ptr<SlideTransition> WipeTransition::Clone() const {
    return CloneOf(*this);
}
std::wstring WipeTransition::Describe() const {
    return FormatString(L"%s %s %s", GetName(), Word(kWipeWords, direction), ForSeconds().c_str());
}
void WipeTransition::Randomize(UINT random) {
    // Six directions do not fill a whole number of bits, hence the remainder: 10 gives 4, "out".
    direction = random % 6;
}

BookTransition::BookTransition() : DirectionTransition(kAlbum, kStandardDuration) {}
std::unique_ptr<SlideTransition> BookTransition::Clone() const {
    return CloneOf(*this);
}
std::wstring BookTransition::Describe() const {
    return FormatString(L"%s %s %s", GetName(), Word(kSideWords, direction), ForSeconds().c_str());
}
void BookTransition::Randomize(UINT random) {
    // The lowest bit alone picks the side, 0 left and 1 right.
    direction = random & 1;
}

CubeTransition::CubeTransition() : DirectionTransition(kCube, kStandardDuration) {}
std::unique_ptr<SlideTransition> CubeTransition::Clone() const {
    return CloneOf(*this);
}
std::wstring CubeTransition::Describe() const {
    return FormatString(L"%s %s %s", GetName(), Word(kSideWords, direction), ForSeconds().c_str());
}
void CubeTransition::Randomize(UINT random) {
    direction = random & 1;
}

WindowTransition::WindowTransition() : SlideTransition(kWindow, kStandardDuration) {}
std::unique_ptr<SlideTransition> WindowTransition::Clone() const {
    return CloneOf(*this);
}
bool WindowTransition::operator==(const SlideTransition& other) const {
    const auto* o = dynamic_cast<const WindowTransition*>(&other);
    return o && SlideTransition::operator==(other) && closing == o->closing && shape == o->shape;
}
void WindowTransition::Store(CArchive& ar) const {
    SlideTransition::Store(ar);
    ar << closing << shape;
}
void WindowTransition::Load(CArchive& ar, ShowArchiveContext& context) {
    SlideTransition::Load(ar, context);
    // The number is kept as read: Describe takes any nonzero value as "close", while equality
    // compares the exact values.
    closing = ReadDword(ar);
    shape = ReadDword(ar);
}
std::wstring WindowTransition::Describe() const {
    // For example "Window: open circle for 1 second".
    return FormatString(L"%s: %s %s %s", GetName(), closing ? L"close" : L"open", Word(kShapeWords, shape),
                        ForSeconds().c_str());
}
void WindowTransition::Randomize(UINT random) {
    // The options use separate bits so that they vary independently: 5 (binary 101) gives closing
    // 1 and shape 2, the circle.
    closing = random & 1;
    shape = (random >> 1) & 3;
}

BlindsTransition::BlindsTransition() : SlideTransition(kBlinds, kStandardDuration) {}
std::unique_ptr<SlideTransition> BlindsTransition::Clone() const {
    return CloneOf(*this);
}
bool BlindsTransition::operator==(const SlideTransition& other) const {
    const auto* o = dynamic_cast<const BlindsTransition*>(&other);
    return o && SlideTransition::operator==(other) && vertical == o->vertical && closing == o->closing &&
           slats == o->slats;
}
void BlindsTransition::Store(CArchive& ar) const {
    SlideTransition::Store(ar);
    // The two flags come before the slat count, and Load reads them in this order.
    WriteArchiveBool(ar, vertical);
    WriteArchiveBool(ar, closing);
    ar << slats;
}
void BlindsTransition::Load(CArchive& ar, ShowArchiveContext& context) {
    SlideTransition::Load(ar, context);
    ReadArchiveBool(ar, vertical, context);
    ReadArchiveBool(ar, closing, context);
    slats = ReadDword(ar);
}
std::wstring BlindsTransition::Describe() const {
    return FormatString(L"%s%s %s %s", closing ? L"Close" : L"Open", vertical ? L" Vertical " : L"",
                        GetName(), ForSeconds().c_str());
}
void BlindsTransition::Randomize(UINT random) {
    // Bit 0 is the orientation, bit 1 the closing and bits 2 to 4 the slats, which therefore run
    // from 2 to 9. For example 22 (binary 10110) gives horizontal, closing, 5 + 2 = 7 slats.
    vertical = (random & 1) != 0;
    closing = ((random >> 1) & 1) != 0;
    slats = ((random >> 2) & 7) + 2;
}

// The caller owns the result and may change it freely; the shared prototype stays as it was built.
std::unique_ptr<SlideTransition> CloneTransitionPrototype(int index) {
    if (index < 0 || index >= kTransitionCount) index = 0;
    return Prototypes()[std::size_t(index)]->Clone();
}

int GetTransitionIndexByName(const std::wstring& name) {
    for (int i = 0; i < kTransitionCount; ++i)
        if (name == Prototypes()[std::size_t(i)]->GetName()) return i;
    // "None" and an unknown name give the same answer, so a caller cannot tell them apart by the
    // index.
    return 0;
}

std::unique_ptr<SlideTransition> CreateTransitionByName(const std::wstring& name) {
    return CloneTransitionPrototype(GetTransitionIndexByName(name));
}

// Works from the name, so it holds only while no two prototypes share one.
int GetTransitionIndex(const SlideTransition& transition) {
    return GetTransitionIndexByName(transition.GetName());
}

// The pointer refers to constant text that lives as long as the program; the caller must not free
// it.
const wchar_t* GetTransitionName(int index) {
    if (index < 0 || index >= kTransitionCount) index = 0;
    return Prototypes()[std::size_t(index)]->GetName();
}

std::unique_ptr<SlideTransition> CreateDefaultTransition() {
    // 1 is the position of Dissolve in the prototype table and must follow it if the table is
    // reordered.
    return CloneTransitionPrototype(1);
}
