/*
 * Checks the About dialog through its real widgets: the texts, the one working link, the
 * diagnostics report and the artwork painted at two sizes. The dialog itself is shown without a
 * modal loop, and its labels are reached by control id. The report does run modally, inside the
 * button's click(), so the ModalAction that answers it must exist before that click. The moc
 * include at the end is needed because UrlCatcher declares Q_OBJECT in a .cpp.
 */
#include "app/dialogs/AboutDlg.h"

#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QUrl>

#include "app/BuildNumber.h"
#include "app/dialogs/DlgTableReport.h"
#include "controls/ControlId.h"
#include "controls/StringTable.h"
#include "controls/tests/ModalAction.h"
#include "support/SystemInfo.h"

namespace {

using Dlg = CAboutDlg;

TEST(AboutDlg, ShowsTitleVersionNoticesAndTheSystem) {
    // Done before the dialog is built, since its brand text is compared with GetWindowsName()
    // below.
    theSystemInfo.Init();
    Dlg dialog;
    dialog.show();
    EXPECT_EQ(dialog.Item(CDlgQuorvaneLogo::kTitleId)->text(), "Trevolt");
    EXPECT_EQ(dialog.Item(CDlgQuorvaneLogo::kTitleId)->font().pixelSize(), 20);
    EXPECT_EQ(dialog.Item(Dlg::kVersionId)->text(), QString("Version 2.0 (Build: %1)").arg(GetProgramBuild()));
    // A fixed build number pins the wording of the line, whatever the current build is.
    EXPECT_EQ(AboutVersionLine(5396), L"Version 2.0 (Build: 5396)");
    EXPECT_EQ(dialog.Item(Dlg::kNoticeId)->text(), QString::fromStdWString(LoadResourceString(217)));
    EXPECT_FALSE(dialog.Item(Dlg::kNoticeId)->text().isEmpty());
    EXPECT_EQ(dialog.Item(Dlg::kLinkId)->text(), "Visit the Quorvane website.");
    EXPECT_EQ(dialog.Item(Dlg::kMoreInfoId)->text(), "For more information: ");
    EXPECT_EQ(dialog.Item(Dlg::kAddressId)->text(), kMakerWebSite);
    const QString brand = dialog.Item(Dlg::kBrandId)->text();
    EXPECT_TRUE(brand.contains(QString::fromLatin1(qVersion()))) << brand.toStdString();
    EXPECT_TRUE(brand.contains(QString::fromStdWString(theSystemInfo.GetWindowsName()))) << brand.toStdString();
    EXPECT_EQ(qobject_cast<QPushButton*>(GetDlgItem(&dialog, Dlg::kDiagnosticsId))->text(), "Diagnostics");
    // The wrapped notices are shown whole, not cut after their first line.
    for (int id : {Dlg::kNoticeId, Dlg::kBrandId}) {
        const QLabel* label = dialog.Item(id);
        // heightForWidth is the height the wrapped text needs at the label's present width.
        EXPECT_GE(label->height(), label->heightForWidth(label->width())) << id;
    }
}

TEST(AboutDlg, OnlyTheWebSiteLinkHasTheHandCursor) {
    Dlg dialog;
    dialog.show();
    for (const QLabel* label : dialog.findChildren<QLabel*>()) {
        // Comparing two booleans catches both mistakes: a link without the hand cursor and another
        // label that has it.
        const int id = GetControlId(label);
        EXPECT_EQ(label->cursor().shape() == Qt::PointingHandCursor, id == Dlg::kLinkId) << id;
    }
}

// Stands in for the browser and records the addresses. QDesktopServices calls Open by name through
// the meta-object, hence Q_OBJECT and the slot.
class UrlCatcher : public QObject {
    Q_OBJECT
  public:
    QList<QUrl> opened;
  public slots:
    void Open(const QUrl& url) { opened << url; }
};

TEST(AboutDlg, TheLinkOpensTheMakersSiteByClickOrKey) {
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler("https", &catcher, "Open");
    Dlg dialog;
    dialog.show();
    QLabel* link = dialog.Item(Dlg::kLinkId);
    QTest::mouseClick(link, Qt::LeftButton);
    link->setFocus();
    QTest::keyClick(link, Qt::Key_Space);
    QTest::mouseClick(dialog.Item(Dlg::kAddressId), Qt::LeftButton);  // the address does nothing
    // The handler is registered for the whole program, so it is removed before `catcher` goes out
    // of scope.
    QDesktopServices::unsetUrlHandler("https");
    // Three inputs, two openings: the click and the Space key on the link count, the click on the
    // address adds none.
    EXPECT_EQ(catcher.opened, QList<QUrl>({QUrl(kMakerWebSite), QUrl(kMakerWebSite)}));
}

TEST(AboutDlg, DiagnosticsShowsThePictureCacheReportInTwoColumns) {
    QString names, values;
    ModalAction look([&](QWidget* report) {
        names = qobject_cast<QLabel*>(GetDlgItem(report, CDlgTableReport::kNamesId))->text();
        values = qobject_cast<QLabel*>(GetDlgItem(report, CDlgTableReport::kValuesId))->text();
        // Closes the report; until then the click() on the Diagnostics button does not return. The
        // texts are copied first because the labels go away with the report.
        qobject_cast<QPushButton*>(GetDlgItem(report, 1))->click();
    });
    Dlg dialog;
    dialog.show();
    qobject_cast<QPushButton*>(GetDlgItem(&dialog, Dlg::kDiagnosticsId))->click();
    EXPECT_EQ(look.Count(), 1);
    EXPECT_TRUE(names.contains("Cache Limit")) << names.toStdString();
    EXPECT_TRUE(names.contains("Sessions")) << names.toStdString();
    // Equal line breaks mean that each name has a value beside it.
    EXPECT_EQ(names.count('\n'), values.count('\n'));
}

// The corner pictures stay where they are and the bands reach the edges at any size.
TEST(AboutDlg, TheLogoPanelPaintsItsArtworkAtAnySize) {
    Dlg dialog;
    const QImage corner = dialog.Corner(), top = dialog.TopTile(), bottom = dialog.BottomCorner(),
                 left = dialog.LeftTile();
    // Stops the test here because top.width() and left.height() are divisors below, and a null
    // image has size 0.
    ASSERT_FALSE(corner.isNull() || top.isNull() || bottom.isNull() || left.isNull());
    for (const QSize size : {QSize(460, 330), QSize(700, 520)}) {
        dialog.resize(size);
        dialog.show();
        const QImage shot = dialog.grab().toImage().convertToFormat(QImage::Format_RGB32);
        // The pixel positions below hold only if one image pixel is one widget unit, so a scaled
        // screen fails here.
        ASSERT_EQ(shot.size(), size);
        const int w = size.width(), h = size.height();
        auto same = [&](const QImage& piece, int px, int py, int x, int y) {
            // The mask drops the top byte, alpha, and compares colour only.
            return (shot.pixel(x, y) & 0xffffff) == (piece.pixel(px, py) & 0xffffff);
        };
        SCOPED_TRACE(size.width());
        EXPECT_TRUE(same(corner, 5, 5, 5, 5));
        EXPECT_TRUE(same(corner, corner.width() - 1, corner.height() - 1, corner.width() - 1, corner.height() - 1));
        EXPECT_TRUE(same(bottom, 3, bottom.height() - 2, 3, h - 2));
        EXPECT_TRUE(same(bottom, 3, 0, 3, h - bottom.height()));
        // The bands, tiled from the corner picture's edges.
        const int bandX = w - 1, tileX = (bandX - corner.width()) % top.width();
        // tileX counts from the corner picture's right edge, modulo the tile width: with w = 460,
        // a corner 200 wide and a tile 50 wide, (459 - 200) % 50 = 9.
        EXPECT_TRUE(same(top, tileX, 2, bandX, 2));
        EXPECT_TRUE(same(top, tileX, top.height() - 1, bandX, top.height() - 1));
        // columnY is the last row above the bottom picture. With h = 330, a bottom picture 80
        // high, a corner 100 high and a tile 40 high, it is 249, and tileY is 149 % 40 = 29.
        const int columnY = h - bottom.height() - 1, tileY = (columnY - corner.height()) % left.height();
        EXPECT_TRUE(same(left, 2, tileY, 2, columnY));
        // Below the band and right of the column: the dialog's own background.
        EXPECT_EQ(shot.pixel(w - 3, h - 3) & 0xffffff, dialog.palette().color(QPalette::Window).rgb() & 0xffffff);
    }
}

}  // namespace

#include "AboutDlg_test.moc"
