#pragma once
// The player's About box: the program's name, its version and a legal notice on white, and
// a link that opens the maker's web site.

#include <QDialog>

class QLabel;

namespace halvex {

// The window-menu item that opens the About box, and its id.
inline constexpr int kAboutCommand = 16;
extern const char* const kAboutMenuText;
extern const char* const kMakerSite;

class CAboutDlg : public QDialog {
    Q_OBJECT
  public:
    explicit CAboutDlg(QWidget* parent = nullptr);

    QLabel* Item(int id) const;

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
};

}  // namespace halvex
