/*
 * Builds a critical message box around a caught exception and keeps its texts for the Details
 * button. ShowVerboseError creates the object over the main window, and Show stores the thrown-at,
 * caught-at and full texts before it runs the box modally. A click on Details then calls
 * OnDetails, which asks with the details text and, on Yes, puts the longer clipboard text on the
 * clipboard. The getters read the stored strings, so they describe the exception of the latest
 * Show.
 */
#include "controls/VerboseErrorBox.h"

#include <exception>

#include <QApplication>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>
#include <QStyle>

#include "controls/MainWindow.h"
#include "controls/ProgramTitle.h"
#include "platform/msgbox/MessageBoxHook.h"
#include "support/gui/Clipboard.h"
#include "support/StringConvert.h"
#include "support/SystemInfo.h"

namespace {

// Where the box's own button sits, the Details button follows: at the left edge of the
// client area, in the same row, as wide and high.
class DetailsPlacer : public QObject {
  public:
    // Details is the parent as well as the target, so the placer is deleted together with the
    // button it moves.
    DetailsPlacer(QPushButton* details, QAbstractButton* reference)
        : QObject(details), details_(details), reference_(reference) {
        reference->installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Move || event->type() == QEvent::Resize || event->type() == QEvent::Show)
            Place();
        // False lets the event go on to the reference button, which still has to handle it.
        return false;
    }

  private:
    void Place() {
        // The reference button lies inside the button box, so its origin is mapped to the parent
        // of Details before the row is taken from it.
        const QPoint at = reference_->mapTo(details_->parentWidget(), QPoint(0, 0));
        details_->setGeometry(kLeftMargin, at.y(), reference_->width(), reference_->height());
    }

    static constexpr int kLeftMargin = 7;
    QPushButton* details_;
    QAbstractButton* reference_;
};

// Cuts after the last slash or backslash, so "src/io/File.cpp" gives "File.cpp"; a path without
// either is kept whole.
std::wstring FileNameOf(const char* path) {
    std::string text = path;
    std::size_t cut = text.find_last_of("\\/");
    return Utf8ToWide(cut == std::string::npos ? text : text.substr(cut + 1));
}

}  // namespace

VerboseErrorBox::VerboseErrorBox(QWidget* owner) : owner_(owner) {}

std::wstring VerboseErrorBox::FormatCaughtAt(const char* function, const char* file, int line) {
    if (!function || !file) return {};
    return L"Caught:\t" + Utf8ToWide(function) + L", " + FileNameOf(file) + L":" + std::to_wstring(line);
}

std::wstring VerboseErrorBox::GetDetailsText() const {
    std::wstring text = fullText_ + L"\n\n";
    if (!caughtAt_.empty()) text += caughtAt_ + L"\n";
    text += L"Thrown:\t" + thrownAt_;
    text += L"\n\nCopy this information to the clipboard?";
    return text;
}

std::wstring VerboseErrorBox::GetClipboardText() const {
    const SystemInfo& info = theSystemInfo;
    std::wstring text = GetDetailsText();
    if (!GetProgramTitleText().empty()) text += L"\n" + GetProgramTitleText();
    text += L"\n" + info.GetWindowsName();
    // Qt stands in for the shell and common-control libraries.
    const std::wstring qt = FormatDllVersion(info.qtVersion);
    text += L"\nShell:         " + qt;
    text += L"\nShellAPI:      " + qt;
    text += L"\nCommon Control:" + qt;
    text += L"\nCPU:           " + info.GetCPUDescription();
    return text;
}

bool VerboseErrorBox::OnDetails() {
    if (ShowMessageBox(GetDetailsText(), MB_YESNO | MB_ICONINFORMATION) != IDYES) return false;
    // A std::exception from the clipboard work ends here as an error box and a false return, so it
    // does not leave the button's click handler.
    try {
        Clipboard clipboard(owner_);
        clipboard.SetText(GetClipboardText());
        return true;
    } catch (const std::exception& e) {
        ShowMessageBox(ExceptionMessage(e), MB_ICONERROR);
        return false;
    }
}

void VerboseErrorBox::AddDetailsButton(QMessageBox& box) {
    QAbstractButton* reference = box.button(QMessageBox::Ok);
    auto* details = new QPushButton(QStringLiteral("Details..."), &box);
    details->setObjectName(QStringLiteral("details"));
    details->setAutoDefault(false);
    // Details is not one of the box's own standard buttons, so a click runs OnDetails without
    // ending exec. The lambda holds this, so the object must outlive the box.
    QObject::connect(details, &QPushButton::clicked, [this] { OnDetails(); });
    new DetailsPlacer(details, reference);

    // Wide enough for three buttons, so the box's own button never covers Details.
    const int edge = box.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &box);
    // With a frame of 1 and a button 80 wide this is 2 + 240 + 20 = 262 pixels.
    const int minimum = 2 * edge + 3 * reference->sizeHint().width() + 20;
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    QWidget* buttonBox = reference->parentWidget();
    int row = 0, column = 0, rowSpan = 1, columnSpan = 1;
    if (grid && grid->indexOf(buttonBox) >= 0) {
        grid->getItemPosition(grid->indexOf(buttonBox), &row, &column, &rowSpan, &columnSpan);
        // Sharing the button box's cells, the spacer forces their width through the layout and
        // adds no height.
        grid->addItem(new QSpacerItem(minimum, 0, QSizePolicy::Fixed, QSizePolicy::Minimum), row, column,
                      rowSpan, columnSpan);
    } else {
        box.setMinimumWidth(minimum);
    }
}

int VerboseErrorBox::Show(const std::wstring& message, const verbose_exception& e, const char* function,
                          const char* file, int line) {
    thrownAt_ = e.GetDetail();
    caughtAt_ = FormatCaughtAt(function, file, line);
    fullText_ = message + L"\n\n" + ExceptionMessage(e);
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return ShowMessageBox(fullText_, MB_ICONERROR);

    QMessageBox box(QMessageBox::Critical, QGuiApplication::applicationDisplayName(),
                    QString::fromStdWString(fullText_), QMessageBox::Ok, owner_);
    AddDetailsButton(box);
    box.exec();
    // Closing the box by Escape or its frame is reported as IDOK too.
    return IDOK;
}

int ShowVerboseError(const std::wstring& message, const verbose_exception& e, const char* function,
                     const char* file, int line) {
    VerboseErrorBox box(GetMainWindow());
    return box.Show(message, e, function, file, line);
}
