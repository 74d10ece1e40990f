#pragma once
// The fixed file filters of the program's open and save dialogs, in one place so that one
// test can check every one gives the dialog a file type to choose. Each is a list of
// description and pattern pairs (see FileFilters.h); the literal's own NUL ends the list.
// Three stay with the modules that need them below the dialogs: the show files'
// (document/DocumentUi.h), the pictures' (app/widgets/PictureFilter.h) and the sounds'
// (audio/AudioFile.h), the last two made from the readers there are.

inline constexpr wchar_t kAllFilesFilter[] = L"All Files (*.*)\0*.*\0";
inline constexpr wchar_t kTemplateFileFilter[] = L"Template Files (*.trt)\0*.trt\0";
inline constexpr wchar_t kFlashFileFilter[] = L"Flash Files (*.swf)\0*.swf\0";
inline constexpr wchar_t kObjectFileFilter[] = L"Text and Graphics File (*.ttg)\0*.ttg\0";
inline constexpr wchar_t kSelfPlayingFileFilter[] = L"Self-Playing Slide Show files (*.exe)\0*.exe\0";
inline constexpr wchar_t kScreenSaverFileFilter[] = L"Self-installing Screen Saver Files (*.exe)\0*.exe\0";
inline constexpr wchar_t kIconFileFilter[] = L"Icon Files (*.ico)\0*.ico\0";
inline constexpr wchar_t kProfileFileFilter[] = L"Windows Media Profiles (*.prx)\0*.prx\0";
inline constexpr wchar_t kWmvFileFilter[] = L"Windows Media Files (*.wmv)\0*.wmv\0";
inline constexpr wchar_t kAviFileFilter[] = L"AVI Files (*.avi)\0*.avi\0";
