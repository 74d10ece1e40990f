#pragma once
// The pieces of the player's window frame: lit cylinders along the edges, mitred corners,
// the title bar (moves the window, double click maximises or restores, right click opens
// the window menu) and the icon button in the top-left corner (opens the window menu,
// double click closes). The window has no frame of its own; these draw and act as one.

#include <QIcon>
#include <QWidget>

class QMenu;

namespace halvex {

enum class PieceKind { Title, Icon, TopRight, BottomLeft, BottomRight, LeftEdge, RightEdge };

class FramePiece : public QWidget {
    Q_OBJECT
  public:
    FramePiece(PieceKind kind, QWidget* window);

    void SetTitle(const QString& title);
    void SetIcon(const QIcon& icon);

    // Lighting of a cylinder across its thickness: t from 0 (one side) to 1 (the other),
    // as a factor of the base colour (a brighter band a third of the way in).
    static double Shade(double t);

  signals:
    void aboutRequested();

  protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

  private:
    void ShowWindowMenu(QPoint global);

    PieceKind kind_;
    QString title_;
    QIcon icon_;
};

}  // namespace halvex
