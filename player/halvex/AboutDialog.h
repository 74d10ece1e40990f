#pragma once
// The player's About box: the program's name, its version and a legal notice on white
// inside the frame artwork (GIF pictures 136-139 of the program), and a link that opens
// the maker's web site.

#include <QDialog>
#include <QImage>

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
    void paintEvent(QPaintEvent* e) override;

  private:
    QImage topEdge_, bottomLeft_, topLeft_, leftEdge_;  // 136, 137, 138, 139
};

}  // namespace halvex
