#pragma once
// Command ids of the main window's menus, tool bar and keys.

namespace cmd {

// File
inline constexpr int kFileNew = 57600;
inline constexpr int kFileOpen = 57601;
inline constexpr int kFileSave = 57603;
inline constexpr int kFileSaveAs = 57604;
inline constexpr int kFileRecentFirst = 57616;  // the recent files, one id each
inline constexpr int kFileRecentLast = 57631;
inline constexpr int kAppExit = 57665;
inline constexpr int kOpenTemplate = 32949;
inline constexpr int kConvertToTemplate = 32947;
inline constexpr int kTemplateManager = 32940;
// File > Publish
inline constexpr int kPublishFlashFile = 32834;
inline constexpr int kPublishWebPage = 32837;
inline constexpr int kPublishScreenSaver = 32835;
inline constexpr int kPublishSelfPlaying = 32836;
inline constexpr int kPublishAutoPlayCd = 32842;
inline constexpr int kPublishVideo = 32855;
// Edit
inline constexpr int kEditUndo = 57643;
inline constexpr int kEditRedo = 57644;
inline constexpr int kEditCut = 57635;
inline constexpr int kEditCopy = 57634;
inline constexpr int kEditPaste = 57637;
inline constexpr int kDeleteSlide = 32774;
inline constexpr int kSelectAll = 32856;
// View
inline constexpr int kViewDetailed = 32813;
inline constexpr int kViewCompact = 32814;
inline constexpr int kViewSorter = 32815;
inline constexpr int kViewMode = 32817;  // the tool bar's drop-down: the next view mode
inline constexpr int kLargerThumbnails = 32891;
inline constexpr int kSmallerThumbnails = 32890;
inline constexpr int kThumbnailObjects = 32916;
inline constexpr int kSlideBar = 32874;
inline constexpr int kSlideEditor = 32854;
inline constexpr int kPreviewShow = 32779;
inline constexpr int kOptions = 32780;
// Slide
inline constexpr int kInsertSlide = 32816;
inline constexpr int kInsertFolder = 32823;
inline constexpr int kInsertBlankSlide = 32839;
inline constexpr int kSlideProperties = 32777;
inline constexpr int kMasterSlide = 32895;
inline constexpr int kSlideEditorToo = 32952;
inline constexpr int kTransitionOptions = 32960;  // the selected slides' transition options
// The slide list's context menu and the slide bar's rotate buttons
inline constexpr int kFlagSlide = 32885;
inline constexpr int kRotateLeft = 1016;
inline constexpr int kRotateRight = 1017;
// Show
inline constexpr int kShowProperties = 32776;
inline constexpr int kSoundTrackProperties = 32824;
inline constexpr int kChangeSlideTimings = 32886;
inline constexpr int kRandomizeTransitions = 32879;
// Help
inline constexpr int kHelpContents = 32827;
inline constexpr int kHelpTutorials = 32838;
inline constexpr int kHelpResources = 32948;
inline constexpr int kHelpSupport = 32840;
inline constexpr int kHelpHomePage = 32844;
inline constexpr int kCheckForUpdates = 32841;
inline constexpr int kInstallWindowsMedia = 32883;
inline constexpr int kAppAbout = 57664;
inline constexpr int kContextHelp = 57670;  // F1

}  // namespace cmd
