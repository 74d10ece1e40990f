#pragma once
// What the text field classes share: a field's properties as scripts read and set them,
// and TextFormat objects to and from the formats fields hold.

#include "platform/Utf8.h"
#include "platform/swfplayer/avm1/Interp.h"
#include "platform/swfplayer/display/DisplayObject.h"
#include "platform/swfplayer/display/Runtime.h"

namespace swfplayer::script {

// A script's value as the wide text fields hold, and wide text as a script's string.
inline std::wstring WideText(avm1::Interp& in, const avm1::Value& v) {
    return utf8::Decode(in.ToString(v)->ToUtf8());
}
inline avm1::Value TextValue(avm1::Interp& in, const std::wstring& s) {
    return in.Str().MakeUtf8(utf8::Encode(s));
}

// What a field's text work walks, in the scripts' action units (some 20 ns each), paid before
// it is done. Sixteen characters copied or searched make a unit; four converted between a
// script's string and the field's wide text.
std::uint64_t CharUnits(std::size_t chars);
std::uint64_t ConvertUnits(std::size_t chars);
// A change of the content's formats or characters: each run of one format split, copied,
// compared and merged again with the strings it holds (the characters a change searches or
// moves are CharUnits besides, the strings a format copies into the runs CopiedUnits).
std::uint64_t ChangeUnits(const EditTextObject& field);
std::uint64_t CopiedUnits(std::size_t bytes);
// A read of the runs' formats (each compared with the strings it holds).
std::uint64_t RunUnits(const EditTextObject& field);
// HTML read into a field (two units a character: a tag's members read, its text appended)
// and a field's content written as HTML (its characters, and each run's and paragraph's tags).
std::uint64_t HtmlReadUnits(std::size_t chars);
std::uint64_t HtmlWriteUnits(const EditTextObject& field);

// The getters and setters of a field's properties (text, htmlText, scroll ...) on
// TextField.prototype.
void InstallTextFieldProperties(avm1::Interp& in, avm1::Object* proto);
// A field that sizes itself is laid out before its place or size is read: its scroll
// comes within the lines it then has.
void SettleFieldLayout(avm1::Interp& in, EditTextObject& field);
// A field's _width and _height, which its own object answers: true when name is one.
bool GetFieldSize(avm1::Interp& in, EditTextObject& field, avm1::String* name, avm1::Value& out);
bool SetFieldSize(avm1::Interp& in, EditTextObject& field, avm1::String* name, const avm1::Value& value);

// Makes the clips of the pictures in the img tags of the runtime's fields waiting for them
// (Runtime::QueuePictures), and removes those of pictures gone (TextFieldPictures.cpp).
void MakeFieldPictures(avm1::Interp& in, Runtime& runtime);

// The field's bound variable takes its text; BindVariable shows the variable's value when
// it has one (a path to another clip makes that clip remember the field); ShowBoundValue
// only shows it, false when there is no such variable.
void StoreVariable(avm1::Interp& in, EditTextObject& field);
void BindVariable(avm1::Interp& in, EditTextObject& field);
bool ShowBoundValue(avm1::Interp& in, EditTextObject& field);
// A variable of the clip set by a script shows in the fields bound to it: at once in its own
// fields bound by name, and in fields elsewhere whose path led to the clip when they are
// next read (their variableStale) or drawn.
void ShowSetVariable(avm1::Interp& in, Clip& clip, const std::string& name, const avm1::Value& value);

// A new TextFormat object holding format's members (null for those unset).
avm1::Object* NewTextFormatObject(avm1::Interp& in, const TextFormat& format);
// The members a TextFormat object sets (those not null or undefined).
TextFormat FormatOfObject(avm1::Interp& in, avm1::Object* object);

// A style object's members as a format (color, fontFamily, fontSize ...), and a style
// sheet's styles by selector; nothing for a value that is no style sheet.
TextFormat StyleFormat(avm1::Interp& in, avm1::Object* style);
std::optional<StyleFormats> StyleSheetFormats(avm1::Interp& in, const avm1::Value& sheet);

}  // namespace swfplayer::script
