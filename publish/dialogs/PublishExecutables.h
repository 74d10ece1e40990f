#pragma once
// File > Publish > Self Playing Show, Screen Saver and Auto-Playing CD in the program's
// windows: their save and folder dialogs, their option dialogs, then the build with its
// progress and questions through the observer. Cancel at any dialog ends the command with
// nothing written; a failed or cancelled build leaves nothing under the chosen name.

#include <string>

class BuildObserver;
class CTrevoltDoc;
class QWidget;

// The save dialog starts in the remembered publish folder and stores the chosen one back.
void RunPublishSelfPlayingShow(QWidget* owner, CTrevoltDoc& document, std::wstring& publishFolder,
                               BuildObserver& observer);
void RunPublishScreenSaver(QWidget* owner, CTrevoltDoc& document, BuildObserver& observer);
// The folder browser starts at the show file's folder.
void RunPublishAutoPlayCd(QWidget* owner, CTrevoltDoc& document, BuildObserver& observer);
