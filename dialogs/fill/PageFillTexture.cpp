/*
 * Fills a tab bar with the installed texture groups and a list with the chosen group's thumbnails,
 * and writes what the user picks into the sheet's working fill. Tabs, list and slider share the
 * filling_ flag, which mutes their handlers while the program itself fills the controls. A picture
 * file takes a longer path: OnOtherTexture starts a read on a worker, and its finished signal
 * hands the outcome to TakeCustomTexture on the page's thread. The fill belongs to the caller and
 * has to outlive the page.
 */
#include "dialogs/fill/PageFillTexture.h"

#include <QFutureWatcher>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressDialog>
#include <QPushButton>
#include <QSlider>
#include <QTabBar>
#include <QVBoxLayout>
#include <QtConcurrentRun>

#include "content/TextureLibrary.h"
#include "controls/ControlId.h"
#include "controls/dialogs/DialogControls.h"
#include "dialogs/fill/FillPictureChoice.h"
#include "imaging/textures/TextureGroup.h"
#include "Libraries/mfcgdi/WinBitmap.h"
#include "platform/msgbox/MessageBoxHook.h"
#include "support/Exceptions.h"
#include "support/PathName.h"

namespace {

using Page = CPageFillTexture;

constexpr int kThumbnail = 64;    // pixels
constexpr int kIconSpacing = 68;  // pixels between thumbnails
constexpr int kProgressDelayMs = 500;

// Reads the whole picture: empty when it can be drawn, else why not.
QString ReadPicture(const std::wstring& path) {
    // The picture is loaded only to find out whether it can be and is then dropped. A failure
    // becomes text here, on the worker, so the future carries a plain string instead of an
    // exception.
    try {
        WinBitmap picture;
        LoadMediaPicture(picture, path);
        if (picture.IsEmpty()) return QStringLiteral("the file holds no picture");
        return {};
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
}

}  // namespace

CPageFillTexture::CPageFillTexture(FillProps* fill)
    : CTipPage(kTemplateId, 0, L"Texture"),
      fill_(fill),
      tabs_(new QTabBar(this)),
      list_(new QListWidget(this)) {
    SetControlId(tabs_, kGroupsId);
    SetAccessibleText(tabs_, QStringLiteral("Texture groups"));
    SetControlId(list_, kTexturesId);
    SetAccessibleText(list_, QStringLiteral("Textures"));
    list_->setViewMode(QListView::IconMode);
    list_->setIconSize(QSize(kThumbnail, kThumbnail));
    list_->setGridSize(QSize(kIconSpacing, kIconSpacing));
    list_->setMovement(QListView::Static);
    list_->setResizeMode(QListView::Adjust);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);

    auto* name = AddLabel(this, kNameId, L"");
    auto* other = AddButton(this, kOtherTextureId, L"Other Texture...");
    auto* scale = new QSlider(Qt::Horizontal, this);
    SetControlId(scale, kScaleId);
    SetAccessibleText(scale, QStringLiteral("Texture scale"));
    scale->setRange(kSmallestScale, kLargestScale);
    scale->setTickInterval(1);
    scale->setTickPosition(QSlider::TicksBelow);

    auto* groupArea = new QVBoxLayout;
    groupArea->setSpacing(0);
    groupArea->addWidget(tabs_);
    auto* inset = new QVBoxLayout;
    inset->setContentsMargins(2, 2, 2, 2);
    inset->addWidget(list_);
    groupArea->addLayout(inset, 1);
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(name, 1);
    nameRow->addWidget(other);
    auto* scaleRow = new QHBoxLayout;
    scaleRow->addWidget(AddLabel(this, -1, L"Smaller"));
    scaleRow->addWidget(scale, 1);
    scaleRow->addWidget(AddLabel(this, -1, L"Larger"));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(groupArea, 1);
    layout->addLayout(nameRow);
    layout->addLayout(scaleRow);

    connect(tabs_, &QTabBar::currentChanged, this, &Page::OnGroupChanged);
    connect(list_, &QListWidget::currentRowChanged, this, &Page::OnTextureFocused);
    connect(other, &QPushButton::clicked, this, &Page::OnOtherTexture);
    connect(scale, &QSlider::valueChanged, this, [this](int position) {
        // The scale is stored without turning the fill into a texture; positions set while
        // OnInitDialog runs are not the user's and are skipped.
        if (filling_) return;
        fill_->texture.scaleIndex = DWORD(position);
        emit fillChanged();
    });
}

CPageFillTexture::~CPageFillTexture() = default;

void CPageFillTexture::OnInitDialog() {
    // Adding the first tab already makes it current, and selecting a row reports a focus change.
    // Unmuted, just opening the page would turn any fill into a texture.
    filling_ = true;
    CTipPage::OnInitDialog();
    ListTextureGroups();
    // The first tab stays selected when no group bears the fill's name, as with a custom texture,
    // whose name is a file path.
    int selected = 0;
    for (const std::wstring& group : GetInstalledTextureGroups()) {
        const int tab = tabs_->addTab(QString::fromStdWString(group));
        if (group == fill_->texture.name) selected = tab;
    }
    tabs_->setCurrentIndex(selected);
    if (tabs_->count() == 0) tabs_->setFocusPolicy(Qt::NoFocus);  // no group to choose
    // Called directly, because OnGroupChanged returns at once while filling_ is set.
    if (tabs_->count() > 0) LoadGroup(tabs_->tabText(selected).toStdWString());
    // An index past the end of the group, or a custom texture, leaves the list without a chosen
    // row.
    if (fill_->type == FillProps::kTexture && !fill_->texture.IsCustom() &&
        fill_->texture.index < list_->count())
        list_->setCurrentRow(fill_->texture.index);
    filling_ = false;
    ShowName();
}

void CPageFillTexture::DoDataExchange(DataExchange& dx) {
    int scale = int(fill_->texture.scaleIndex);
    DDX_Slider(dx, kScaleId, scale);
    if (dx.Saving()) fill_->texture.scaleIndex = DWORD(scale);
}

void CPageFillTexture::LoadGroup(const std::wstring& name) {
    // The texture library belongs to this thread: the wait is the user's, with its cursor.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    CImageList images;
    FillTextureImageList(name, images);
    // The old value is put back, not simply false: OnInitDialog calls this with the flag already
    // set and still needs it afterwards, while OnGroupChanged calls it with the flag clear.
    const bool wasFilling = filling_;
    filling_ = true;
    list_->clear();
    const auto& textures = GetCurrentTextureGroup().Textures();
    // Images and textures are paired by index. The items have no caption, so the texture's name
    // goes in as accessible text; an image without a texture stays unnamed.
    for (std::size_t i = 0; i < images.images.size(); ++i) {
        auto* item = new QListWidgetItem(QIcon(QPixmap::fromImage(images.images[i])), QString(), list_);
        if (i < textures.size())
            item->setData(Qt::AccessibleTextRole, QString::fromStdWString(textures[i]->name));
    }
    filling_ = wasFilling;
    QGuiApplication::restoreOverrideCursor();
}

void CPageFillTexture::OnGroupChanged(int tab) {
    if (filling_ || tab < 0) return;
    const std::wstring group = tabs_->tabText(tab).toStdWString();
    LoadGroup(group);
    fill_->texture.index = 0;
    fill_->texture.name = group;
    // In a group with textures this runs OnTextureFocused, which makes the fill a texture. An
    // empty group has no row to focus, so the fill gets the group's name and index 0 but keeps its
    // type.
    list_->setCurrentRow(0);
    emit fillChanged();
}

void CPageFillTexture::OnTextureFocused(int item) {
    // The index is stored in a byte and kCustom marks a picture file, so rows from kCustom on
    // cannot be taken. Row -1 comes when the list has no current item.
    if (filling_ || item < 0 || item >= FillTexture::kCustom || tabs_->currentIndex() < 0) return;
    fill_->texture.index = BYTE(item);
    fill_->texture.name = tabs_->tabText(tabs_->currentIndex()).toStdWString();
    fill_->type = FillProps::kTexture;
    ShowName();
    emit fillChanged();
}

void CPageFillTexture::OnOtherTexture() {
    // A watcher in reading_ means a read is under way, and only one runs at a time.
    if (reading_) return;
    std::wstring path = fill_->texture.IsCustom() ? fill_->texture.name : std::wstring();
    if (!ChooseFillPicture(this, path, L"Custom Texture")) return;
    // Read on a worker; after half a second a progress box offers to stop waiting.
    reading_ = std::make_unique<QFutureWatcher<QString>>();
    progress_ = std::make_unique<QProgressDialog>(QStringLiteral("Reading the texture..."),
                                                  QStringLiteral("Cancel"), 0, 0, this);
    progress_->setWindowModality(Qt::WindowModal);
    progress_->setMinimumDuration(kProgressDelayMs);
    // Dropping the watcher also drops its finished handler, so a late result goes nowhere; the
    // worker itself reads on to the end. The box is sending this signal, so it may only be deleted
    // later.
    connect(progress_.get(), &QProgressDialog::canceled, this, [this] {
        reading_.reset();
        progress_.release()->deleteLater();
    });
    connect(reading_.get(), &QFutureWatcherBase::finished, this, [this, path] {
        const QString error = reading_->result();
        reading_.release()->deleteLater();  // it is sending this signal
        if (progress_) {
            // A canceled signal arriving after this point would find progress_ already empty and
            // call deleteLater on nothing.
            progress_->disconnect(this);
            progress_.release()->deleteLater();
        }
        // Both pointers are empty by now, so whatever runs during the message box or fillChanged
        // sees no read in progress.
        TakeCustomTexture(path, error);
    });
    // The future is set after the handlers are connected, so even a very quick read is noticed.
    // The worker has its own copy of the path and uses nothing of the page.
    reading_->setFuture(QtConcurrent::run([path] { return ReadPicture(path); }));
}

void CPageFillTexture::TakeCustomTexture(const std::wstring& path, const QString& error) {
    if (!error.isEmpty()) {
        ShowMessageBox(L"The texture \"" + DisplayPath(path) + L"\" cannot be read (" + error.toStdWString() +
                           L"). The fill stays as it was.",
                       MB_OK | MB_ICONWARNING);
        return;
    }
    // For a custom texture the name field holds the file's path, and kCustom in the index tells it
    // from a group's name.
    fill_->texture.name = path;
    fill_->texture.index = FillTexture::kCustom;
    fill_->type = FillProps::kTexture;
    ShowName();
    emit fillChanged();
}

void CPageFillTexture::ShowName() {
    // With another kind of fill the label keeps the text it had.
    if (fill_->type != FillProps::kTexture) return;
    qobject_cast<QLabel*>(GetDlgItem(this, kNameId))
        ->setText(QString::fromStdWString(fill_->texture.GetName()));
}
