/*
 * Turns static item tables into Qt menus and answers which keys, status text and tool tip belong
 * to a command id. A table entry with an id becomes an action; an entry with id 0 is a submenu if
 * it has text and a separator if not. AddMenuItems walks a table recursively, gives each action
 * its id, keys and status text, and then hands it to the caller's callback, which can connect or
 * record it. The texts come from one constant array searched by id.
 */
#include "app/MainMenu.h"

#include <algorithm>
#include <iterator>

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "app/CommandIds.h"

namespace {

using Items = std::vector<MenuItem>;

// Id 0 with an empty text is the pair AddItems recognizes; a submenu shares the 0 but must have a
// text, or its entries would be dropped.
MenuItem Separator() {
    return {0, {}};
}

struct Prompt {
    int id;
    const char* text;  // status-bar text, '\n', tool tip
};

// Sorted by id.
// clang-format off
constexpr Prompt kPrompts[] = {
    {cmd::kDeleteSlide, "Delete the selected slides\nDelete Slide"},
    {cmd::kShowProperties, "Edit the properties of the slide show\nSlide Show Properties"},
    {cmd::kSlideProperties, "Edit the properties of the current slide\nSlide Properties"},
    {cmd::kPreviewShow, "Preview slide show\nPreview show"},
    {cmd::kOptions, "Set the program's options\nOptions"},
    {cmd::kViewDetailed, "Show the slides as a detailed list\nDetailed List"},
    {cmd::kViewCompact, "Show the slides as a compact list\nCompact List"},
    {cmd::kViewSorter, "Show the slides as thumbnails\nSlide Sorter"},
    {cmd::kInsertSlide, "Insert pictures as new slides\nInsert Slide"},
    {cmd::kViewMode, "Change the way the slides are shown\nView Mode"},
    {cmd::kInsertFolder, "Insert every picture of a folder as new slides\nInsert Folder"},
    {cmd::kSoundTrackProperties, "Edit the background sound track of the show\nSound Track Properties"},
    {cmd::kHelpContents, "Show the help contents\nContents"},
    {cmd::kPublishFlashFile, "Create the Slide Show as a Flash (.swf) File\nPublish Flash File"},
    {cmd::kPublishScreenSaver, "Create the Slide Show as a Screen Saver\nPublish Screen Saver"},
    {cmd::kPublishSelfPlaying,
     "Create the Slide Show as an executable file (.exe) that can be played by clicking on it.\nPublish Flash File"},
    {cmd::kPublishWebPage, "Create a Web Page and a Flash (.swf) File\nPublish Web Page"},
    {cmd::kHelpTutorials, "Open the online help and tutorials\nOnline Help and Tutorials"},
    {cmd::kInsertBlankSlide, "Insert a slide without a picture\nInsert Blank Slide"},
    {cmd::kHelpSupport, "Open the technical support page\nTechnical Support"},
    {cmd::kCheckForUpdates, "Look for a newer version of the program\nCheck for Updates"},
    {cmd::kHelpHomePage, "Open the program's home page\nHome Page"},
    {cmd::kSlideBar, "Show or hide the slide bar\nToggle Slide Bar"},
    {cmd::kRandomizeTransitions, "Give the slides transitions chosen at random\nRandomize Transitions"},
    {cmd::kInstallWindowsMedia, "Install the Windows Media components\nInstall Windows Media"},
    {cmd::kChangeSlideTimings, "Change the timing of the slides to fit a length\nChange Slide Timings"},
    {cmd::kSmallerThumbnails, "Make the thumbnails smaller\nSmaller Thumbnails"},
    {cmd::kLargerThumbnails, "Make the thumbnails larger\nLarger Thumbnails"},
    {cmd::kMasterSlide, "Edit the master slide that new slides are made from\nMaster Slide"},
    {cmd::kThumbnailObjects, "Show text and graphics in the thumbnails\nShow Text and Graphics in Thumbnails"},
    {cmd::kTemplateManager, "Manage the installed templates\nTemplate Manager"},
    {cmd::kConvertToTemplate, "Make this slide show a template\nConvert To Template"},
    {cmd::kHelpResources, "Open the resources online\nResources Online"},
    {cmd::kOpenTemplate, "Open a template for editing\nOpen Template"},
    {cmd::kTransitionOptions, "Change the transition options of the selected slides\nTransition Options"},
    {cmd::kFileNew, "Create a new slide show\nNew"},
    {cmd::kFileOpen, "Open an existing slide show\nOpen"},
    {cmd::kFileSave, "Save the active slide show\nSave"},
    {cmd::kFileSaveAs, "Save the active slide show with a new name\nSave As"},
    {cmd::kEditCopy, "Copy the selection and put it on the Clipboard\nCopy"},
    {cmd::kEditCut, "Cut the selection and put it on the Clipboard\nCut"},
    {cmd::kEditPaste, "Insert Clipboard contents\nPaste"},
    {cmd::kEditUndo, "Undo the last action\nUndo"},
    {cmd::kEditRedo, "Redo the previously undone action\nRedo"},
    {cmd::kAppAbout, "Display program information, version number and copyright\nAbout"},
    {cmd::kAppExit, "Quit the application; prompts to save the slide show\nExit"},
};
// clang-format on
static_assert(std::is_sorted(std::begin(kPrompts), std::end(kPrompts),
                             [](const Prompt& a, const Prompt& b) { return a.id < b.id; }));

// The search works only on sorted entries, which the static_assert above checks at compile time,
// so a new prompt must go in at its id's place. It stops at the first id not below the wanted one,
// hence the equality test: 32842 has no prompt and stops at 32844, which gives null. Two entries
// with one id would pass the assert, and the first would be found.
const Prompt* FindPrompt(int id) {
    const auto* at = std::lower_bound(std::begin(kPrompts), std::end(kPrompts), id,
                                      [](const Prompt& p, int wanted) { return p.id < wanted; });
    return at != std::end(kPrompts) && at->id == id ? at : nullptr;
}

// QMenuBar and QMenu share no base class that declares all of the calls used here, so a template
// serves both. The recursion continues with QMenu, and items reach made in the order they are
// displayed, those of a submenu at the submenu's place.
template <class Container>
void AddItems(Container* container, const Items& items, const std::function<void(QAction*)>& made) {
    for (const MenuItem& item : items) {
        if (item.id == 0 && item.text.isEmpty()) {
            container->addSeparator();
            continue;
        }
        if (item.id == 0) {
            QMenu* sub = container->addMenu(item.text);
            AddItems(sub, item.items, made);
            continue;
        }
        QAction* action = container->addAction(item.text);
        action->setData(item.id);
        // A key given to two enabled actions of one window is ambiguous to Qt and triggers
        // neither, so an id with shortcuts should appear in just one menu. The ids that the View
        // menu and the view mode menu share have none.
        action->setShortcuts(ShortcutsOf(item.id));
        action->setStatusTip(StatusPromptOf(item.id));
        // Called last, so the callback sees an action with its id already set; the frame's
        // callback reads it to build the connection. Separators and submenus do not reach it.
        if (made) made(action);
    }
}

}  // namespace

const std::vector<MenuItem>& MainMenuItems() {
    using namespace cmd;
    // Built at the first call and kept for the rest of the run, so the returned reference stays
    // valid. In the texts a single & marks the letter used with Alt, and && shows one ampersand. A
    // nested list matters only with id 0. "Recent File" marks the place where the frame inserts
    // the recent files.
    static const Items items = {
        {0, "&File",
         {{kFileNew, "&New"},
          {kFileOpen, "&Open..."},
          {kFileSave, "&Save"},
          {kFileSaveAs, "Save &As..."},
          Separator(),
          {kOpenTemplate, "Open &Template..."},
          {kConvertToTemplate, "Con&vert To Template"},
          {kTemplateManager, "Template &Manager..."},
          Separator(),
          {0, "&Publish",
           {{kPublishFlashFile, "&Flash File..."},
            {kPublishWebPage, "&Web Page..."},
            {kPublishScreenSaver, "&Screen Saver..."},
            {kPublishSelfPlaying, "Self &Playing Show..."},
            {kPublishAutoPlayCd, "Auto-Playing &CD..."},
            {kPublishVideo, "Video..."}}},
          Separator(),
          {kFileRecentFirst, "Recent File"},
          Separator(),
          {kAppExit, "E&xit"}}},
        {0, "&Edit",
         {{kEditUndo, "&Undo"},
          {kEditRedo, "&Redo"},
          Separator(),
          {kEditCut, "Cu&t"},
          {kEditCopy, "&Copy"},
          {kEditPaste, "&Paste"},
          {kDeleteSlide, "&Delete Slide(s)"},
          Separator(),
          {kSelectAll, "Select All"}}},
        {0, "&View",
         {{kViewDetailed, "Detailed List"},
          {kViewCompact, "Compact List"},
          {kViewSorter, "Slide Sorter"},
          Separator(),
          {kLargerThumbnails, "Larger Thumbnails"},
          {kSmallerThumbnails, "Smaller Thumbnails"},
          {kThumbnailObjects, "Show Text && Graphics in Thumbnails"},
          Separator(),
          {kSlideBar, "Slide &Bar"},
          {kSlideEditor, "Slide Editor"},
          Separator(),
          {kPreviewShow, "Preview Show..."},
          Separator(),
          {kOptions, "&Options..."}}},
        {0, "&Slide",
         {{kInsertSlide, "&Insert Slide..."},
          {kInsertFolder, "Insert &Folder..."},
          {kInsertBlankSlide, "Insert Blank Slide"},
          Separator(),
          {kSlideProperties, "Slide &Properties..."},
          {kTransitionOptions, "&Transition Options..."},
          {kMasterSlide, "Master Slide..."},
          {kSlideEditorToo, "Slide Editor"}}},
        {0, "Sh&ow",
         {{kShowProperties, "Slide Sho&w Properties..."},
          {kSoundTrackProperties, "Sound Track Properties..."},
          Separator(),
          {kChangeSlideTimings, "Change Slide Timings..."},
          {kRandomizeTransitions, "Randomize Transitions..."}}},
        {0, "&Help",
         {{kHelpContents, "&Contents"},
          {kHelpTutorials, "&Online Help and Tutorials"},
          {kHelpResources, "Resources Online"},
          {kHelpSupport, "Technical Support"},
          {kHelpHomePage, "&Home Page"},
          Separator(),
          {kCheckForUpdates, "Check for &Updates..."},
          {kInstallWindowsMedia, "Install Windows Media..."},
          Separator(),
          {kAppAbout, "&About..."}}},
    };
    return items;
}

const std::vector<MenuItem>& ViewModeMenuItems() {
    using namespace cmd;
    // These ids also stand in the main View menu, so one table entry per command sets the state of
    // both items.
    static const Items items = {{kViewDetailed, "Detailed List"},
                                {kViewCompact, "Compact List"},
                                {kViewSorter, "Slide sorter"},
                                {kLargerThumbnails, "Larger Thumbnails"},
                                {kSmallerThumbnails, "Smaller Thumbnails"}};
    return items;
}

// Menu items get their keys from here, as does the frame's F1 action. The first sequence of a list
// is the one Qt displays beside the item; the others work as well.
QList<QKeySequence> ShortcutsOf(int commandId) {
    switch (commandId) {
        case cmd::kFileNew:
            return {QKeySequence(Qt::CTRL | Qt::Key_N)};
        case cmd::kFileOpen:
            return {QKeySequence(Qt::CTRL | Qt::Key_O)};
        case cmd::kFileSave:
            return {QKeySequence(Qt::CTRL | Qt::Key_S)};
        case cmd::kEditUndo:
            return {QKeySequence(Qt::CTRL | Qt::Key_Z)};
        case cmd::kEditRedo:
            return {QKeySequence(Qt::CTRL | Qt::Key_Y)};
        case cmd::kEditCut:
            // Shift+Delete is a different key to Qt than the plain Delete given to kDeleteSlide,
            // so the two do not collide.
            return {QKeySequence(Qt::CTRL | Qt::Key_X), QKeySequence(Qt::SHIFT | Qt::Key_Delete)};
        case cmd::kEditCopy:
            return {QKeySequence(Qt::CTRL | Qt::Key_C), QKeySequence(Qt::CTRL | Qt::Key_Insert)};
        case cmd::kEditPaste:
            return {QKeySequence(Qt::CTRL | Qt::Key_V), QKeySequence(Qt::SHIFT | Qt::Key_Insert)};
        case cmd::kDeleteSlide:
            return {QKeySequence(Qt::Key_Delete)};
        case cmd::kSelectAll:
            return {QKeySequence(Qt::CTRL | Qt::Key_A)};
        case cmd::kContextHelp:
            return {QKeySequence(Qt::Key_F1)};
        default:
            return {};
    }
}

QString StatusPromptOf(int commandId) {
    const Prompt* prompt = FindPrompt(commandId);
    // section counts the parts between line breaks from 0: for kEditCut part 0 is "Cut the
    // selection and put it on the Clipboard" and part 1, which ToolTipOf takes, is "Cut". An id
    // without a prompt, such as kPublishVideo, gives an empty string.
    return prompt ? QString::fromUtf8(prompt->text).section(QLatin1Char('\n'), 0, 0) : QString();
}

QString ToolTipOf(int commandId) {
    const Prompt* prompt = FindPrompt(commandId);
    // A prompt without a line break would give an empty tool tip here, while its whole text would
    // still be the status text.
    return prompt ? QString::fromUtf8(prompt->text).section(QLatin1Char('\n'), 1, 1) : QString();
}

// These overloads let the template stay private to this source. made may be empty, and items are
// appended after whatever the bar or menu already holds.
void AddMenuItems(QMenuBar* bar, const std::vector<MenuItem>& items, const std::function<void(QAction*)>& made) {
    AddItems(bar, items, made);
}

void AddMenuItems(QMenu* menu, const std::vector<MenuItem>& items, const std::function<void(QAction*)>& made) {
    AddItems(menu, items, made);
}
