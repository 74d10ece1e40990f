/*
 * Draws a window frame from gradients and handles the mouse on two kinds of piece. One class
 * serves every kind: the kind fixed at construction selects the gradient's direction, the mitre
 * and the mouse reactions, so clicks on plain edges and corners do nothing. For painting, Shade
 * gives a brightness factor, Lit turns it into a colour and Cylinder strings such colours into a
 * gradient. Window actions go straight to the top-level window, except About, which leaves as a
 * signal.
 */
#include "player/halvex/FramePiece.h"

#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>
#include <cmath>

namespace halvex {

namespace {
const QColor kBase(72, 92, 140);

// Scales the base colour, where a factor above 1 lightens it. At 1.4 the result is (101, 129,
// 196); the clamp keeps larger factors within a colour channel's range.
QColor Lit(double factor) {
    auto channel = [factor](int c) { return std::clamp(int(std::lround(c * factor)), 0, 255); };
    return QColor(channel(kBase.red()), channel(kBase.green()), channel(kBase.blue()));
}

QLinearGradient Cylinder(QPointF from, QPointF to) {
    QLinearGradient g(from, to);
    // Nine samples of the curve; Qt blends linearly between neighbouring stops.
    for (int i = 0; i <= 8; ++i) g.setColorAt(i / 8.0, Lit(FramePiece::Shade(i / 8.0)));
    return g;
}
}  // namespace

// Worked values: t = 0 gives about 0.6, t = 0.5 about 1.33 and t = 1 about 0.98. The diffuse part
// peaks at t = 0.66 and the highlight at t = 0.31.
double FramePiece::Shade(double t) {
    // The light falls from above and a little in front: 0.6 ambient, up to 0.8 diffuse on
    // the half facing it, a highlight of 0.3 near a third across.
    const double angle = (t - 0.5) * M_PI;  // -90 to 90 degrees across the cylinder
    const double diffuse = 0.8 * std::max(0.0, std::cos(angle - 0.5));
    // The power of 12 narrows the highlight to a thin band. The cosine is cut at 0 first, since an
    // even power would turn a negative one into a second highlight.
    const double highlight = 0.3 * std::pow(std::max(0.0, std::cos(angle + 0.6)), 12);
    return 0.6 + diffuse + highlight;
}

FramePiece::FramePiece(PieceKind kind, QWidget* window) : QWidget(window), kind_(kind) {
    // Qt no longer clears the background before painting, so paintEvent has to cover every pixel;
    // its first fill does.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void FramePiece::SetTitle(const QString& title) {
    title_ = title;
    update();
}

void FramePiece::SetIcon(const QIcon& icon) {
    icon_ = icon;
    update();
}

void FramePiece::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRectF r = rect();
    const bool vertical = kind_ == PieceKind::LeftEdge || kind_ == PieceKind::RightEdge;
    // The shading runs across the piece's thickness: left to right on side edges, top to bottom
    // elsewhere. On a corner this fill is the horizontal cylinder, and the triangle below adds the
    // vertical one.
    p.fillRect(r, Cylinder(r.topLeft(), vertical ? r.topRight() : r.bottomLeft()));
    if (kind_ == PieceKind::TopRight || kind_ == PieceKind::BottomLeft || kind_ == PieceKind::BottomRight ||
        kind_ == PieceKind::Icon) {
        // The side cylinder's half of a corner, cut along the diagonal (a mitre).
        QPolygonF half;
        // The cut runs from the frame's outer corner to its inner one. The triangle lies where the
        // side edge continues: below the cut in the top corners, above it in the bottom ones.
        switch (kind_) {
            case PieceKind::Icon:
                half << r.topLeft() << r.bottomLeft() << r.bottomRight();
                break;
            case PieceKind::TopRight:
                half << r.topRight() << r.bottomRight() << r.bottomLeft();
                break;
            case PieceKind::BottomLeft:
                half << r.topLeft() << r.bottomLeft() << r.topRight();
                break;
            default:
                half << r.topLeft() << r.topRight() << r.bottomRight();
                break;
        }
        p.setPen(Qt::NoPen);
        p.setBrush(Cylinder(r.topLeft(), r.topRight()));
        p.drawPolygon(half);
    }
    if (kind_ == PieceKind::Icon && !icon_.isNull()) {
        // At most 16 pixels, with 2 to spare on each side: a 24 by 24 piece gets 16 at offset 4, a
        // 12 by 12 piece gets 8 at offset 2.
        const int side = std::min(16, std::min(width(), height()) - 4);
        icon_.paint(&p, QRect((width() - side) / 2, (height() - side) / 2, side, side));
    }
    if (kind_ == PieceKind::Title && !title_.isEmpty()) {
        p.setPen(Qt::white);
        p.setFont(font());
        // The 12 taken off for eliding matches the 6 pixel margins left and right.
        p.drawText(rect().adjusted(6, 0, -6, 0), Qt::AlignVCenter | Qt::AlignLeft,
                   fontMetrics().elidedText(title_, Qt::ElideRight, width() - 12));
    }
}

void FramePiece::ShowWindowMenu(QPoint global) {
    QWidget* w = window();
    const bool maximised = w->isMaximized();
    QMenu menu(this);
    QAction* restore = menu.addAction(tr("&Restore"));
    QAction* move = menu.addAction(tr("&Move"));
    QAction* minimise = menu.addAction(tr("Mi&nimize"));
    QAction* maximise = menu.addAction(tr("Ma&ximize"));
    menu.addSeparator();
    QAction* close = menu.addAction(tr("&Close"));
    menu.addSeparator();
    QAction* about = menu.addAction(tr("&About Halvex..."));
    restore->setEnabled(maximised);
    move->setEnabled(!maximised);
    maximise->setEnabled(!maximised);
    // Null on dismissal, which matches none of the actions below.
    QAction* chosen = menu.exec(global);
    if (chosen == restore)
        w->showNormal();
    else if (chosen == move && w->windowHandle())
        w->windowHandle()->startSystemMove();
    else if (chosen == minimise)
        w->showMinimized();
    else if (chosen == maximise)
        w->showMaximized();
    else if (chosen == close)
        w->close();
    else if (chosen == about)
        emit aboutRequested();
}

// The title hands the drag to the window system, while the icon opens its menu 20 pixels below its
// own top, in screen coordinates.
void FramePiece::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    if (kind_ == PieceKind::Title && window()->windowHandle())
        window()->windowHandle()->startSystemMove();
    else if (kind_ == PieceKind::Icon)
        ShowWindowMenu(mapToGlobal(QPoint(0, 20)));
}

void FramePiece::mouseReleaseEvent(QMouseEvent* e) {
    if (kind_ == PieceKind::Title && e->button() == Qt::RightButton)
        ShowWindowMenu(e->globalPosition().toPoint());
}

void FramePiece::mouseDoubleClickEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    if (kind_ == PieceKind::Title) {
        QWidget* w = window();
        if (w->isMaximized())
            w->showNormal();
        else
            w->showMaximized();
    } else if (kind_ == PieceKind::Icon) {
        window()->close();
    }
}

}  // namespace halvex
