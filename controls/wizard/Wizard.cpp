/*
 * Runs a dialog of several pages by switching a stack and keeping a list of the template ids
 * visited. Next and Back ask the active page where to go, let it refuse through OnKillActive, then
 * pass the target to Activate, which shows it, initialises it on first use and calls its
 * OnSetActive. The default OnSetActive calls PushPage, so the buttons and the history both follow
 * from activation. The start page is chosen once, at the first DoModal or show that finds a page,
 * so the pages should be added by then.
 */
#include "controls/wizard/Wizard.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "controls/ControlId.h"
#include "controls/wizard/WizardPage.h"
#include "platform/msgbox/MessageBoxHook.h"

namespace {

QFrame* Rule(QWidget* parent) {
    auto* rule = new QFrame(parent);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    return rule;
}

// Welcome and completion pages, and the header band, are on the window colour of edits
// and lists (white in most styles), as the frame of such wizards is.
void UseBaseColour(QWidget* widget) {
    QPalette palette = widget->palette();
    palette.setBrush(QPalette::Window, palette.brush(QPalette::Base));
    widget->setPalette(palette);
    // A plain child widget paints no background of its own, so without this the changed brush
    // would not show.
    widget->setAutoFillBackground(true);
}

}  // namespace

CWizard::CWizard(const std::wstring& caption, QWidget* parent, int startPage)
    : QDialog(parent),
      startPage_(startPage),
      header_(new QWidget(this)),
      headerTitle_(new QLabel(header_)),
      headerSubtitle_(new QLabel(header_)),
      headerPictureLabel_(new QLabel(header_)),
      headerRule_(Rule(this)),
      side_(new QLabel(this)),
      pageArea_(new QWidget(this)),
      pageMargins_(new QVBoxLayout(pageArea_)),
      stack_(new QStackedWidget(pageArea_)),
      back_(new QPushButton(QStringLiteral("< &Back"), this)),
      next_(new QPushButton(QStringLiteral("&Next >"), this)),
      finish_(new QPushButton(QStringLiteral("Finish"), this)),
      cancel_(new QPushButton(QStringLiteral("Cancel"), this)) {
    setWindowTitle(QString::fromStdWString(caption));
    titleFont_.setFamily(QStringLiteral("Veranda"));
    titleFont_.setPixelSize(20);
    titleFont_.setWeight(QFont::Bold);
    titleFont_.setItalic(false);

    QFont bold = headerTitle_->font();
    bold.setBold(true);
    headerTitle_->setFont(bold);
    headerSubtitle_->setWordWrap(true);
    headerSubtitle_->setIndent(15);
    UseBaseColour(header_);
    auto* headerTexts = new QVBoxLayout;
    headerTexts->addWidget(headerTitle_);
    headerTexts->addWidget(headerSubtitle_);
    headerTexts->addStretch();
    auto* headerLayout = new QHBoxLayout(header_);
    headerLayout->setContentsMargins(22, 10, 11, 4);
    headerLayout->addLayout(headerTexts, 1);
    headerLayout->addWidget(headerPictureLabel_, 0, Qt::AlignTop);

    side_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    UseBaseColour(side_);
    pageMargins_->addWidget(stack_);

    SetControlId(back_, ID_WIZBACK);
    SetControlId(next_, ID_WIZNEXT);
    SetControlId(finish_, ID_WIZFINISH);
    SetControlId(cancel_, IDCANCEL);
    // Push buttons in a dialog are auto-default unless told otherwise, and the focus would then
    // move the default button; SetWizardButtons chooses it instead.
    for (QPushButton* button : {back_, next_, finish_, cancel_}) button->setAutoDefault(false);
    connect(back_, &QPushButton::clicked, this, &CWizard::Back);
    connect(next_, &QPushButton::clicked, this, &CWizard::Next);
    connect(finish_, &QPushButton::clicked, this, &CWizard::Finish);
    connect(cancel_, &QPushButton::clicked, this, &CWizard::reject);

    auto* body = new QHBoxLayout;
    body->setSpacing(0);
    body->addWidget(side_);
    body->addWidget(pageArea_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(11, 7, 11, 11);
    buttons->addStretch();
    buttons->addWidget(back_);
    buttons->addWidget(next_);
    buttons->addWidget(finish_);
    buttons->addSpacing(7);
    buttons->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header_);
    layout->addWidget(headerRule_);
    layout->addLayout(body, 1);
    layout->addWidget(Rule(this));
    layout->addLayout(buttons);
    SetWizardButtons(PSWIZB_NEXT);
}

CWizard::~CWizard() = default;

void CWizard::AddPage(CWizardPage* page) {
    // The back pointer comes before any activation: without it a page cannot record its visit, and
    // its default Back answers -1.
    page->wizard_ = this;
    if (page->HidesHeader()) UseBaseColour(page);
    stack_->addWidget(page);
}

int CWizard::GetPageCount() const {
    return stack_->count();
}

CWizardPage* CWizard::GetPage(int index) const {
    // The stack gives null for an index out of range and the cast passes it on, so callers get
    // null for -1, as with an empty wizard.
    return qobject_cast<CWizardPage*>(stack_->widget(index));
}

int CWizard::GetActiveIndex() const {
    return stack_->currentIndex();
}

CWizardPage* CWizard::GetActivePage() const {
    return GetPage(stack_->currentIndex());
}

int CWizard::IndexOfTemplate(int templateId) const {
    for (int i = 0; i < GetPageCount(); ++i)
        if (GetPage(i)->TemplateId() == templateId) return i;
    return -1;
}

void CWizard::SetBitmaps(const QImage& header, const QImage& side) {
    headerPicture_ = header;
    sidePicture_ = side;
    headerPictureLabel_->setPixmap(QPixmap::fromImage(header));
    side_->setPixmap(QPixmap::fromImage(side));
    // The stack makes the first page added current at once, so having an active page does not mean
    // that one was activated; initialized_ tells the difference.
    if (const CWizardPage* page = GetActivePage(); page && initialized_) ShowChrome(*page);
}

void CWizard::SetWizardButtons(int flags) {
    buttons_ = flags;
    // Either finish flag puts Finish in the place of Next, but only PSWIZB_FINISH enables it. For
    // example PSWIZB_BACK | PSWIZB_FINISH, 0x5, hides Next and enables both Back and Finish.
    const bool finishing = (flags & (PSWIZB_FINISH | PSWIZB_DISABLEDFINISH)) != 0;
    back_->setEnabled((flags & PSWIZB_BACK) != 0);
    next_->setVisible(!finishing);
    next_->setEnabled((flags & PSWIZB_NEXT) != 0);
    finish_->setVisible(finishing);
    finish_->setEnabled((flags & PSWIZB_FINISH) != 0);
    QPushButton* forward = finishing ? finish_ : next_;
    forward->setDefault(true);
    (finishing ? next_ : finish_)->setDefault(false);
}

void CWizard::PushPage(int templateId, bool isCompletion) {
    // The test has to come before the push, because an empty history is what marks the first page.
    // That page gets Next alone, even if it is a completion page.
    if (history_.empty())
        SetWizardButtons(PSWIZB_NEXT);
    else
        SetWizardButtons(PSWIZB_BACK | (isCompletion ? PSWIZB_FINISH : PSWIZB_NEXT));
    history_.push_back(templateId);
}

int CWizard::PopPage() {
    if (history_.size() < 2) return -1;
    // From 479, 471, 478 this returns 471 and leaves 479; showing 471 pushes it again, which gives
    // 479, 471.
    history_.pop_back();
    const int previous = history_.back();
    history_.pop_back();
    return previous;
}

int CWizard::DoModal() {
    EnsureInitialized();
    return exec();
}

void CWizard::EnsureInitialized() {
    if (initialized_ || GetPageCount() == 0) return;
    // Set before the activation, so that the show event raised by exec() after DoModal's own call
    // does nothing more. With no pages the flag stays unset and a later call can still start the
    // wizard.
    initialized_ = true;
    // A start index out of range falls back to the first page.
    Activate(startPage_ >= 0 && startPage_ < GetPageCount() ? startPage_ : 0);
}

void CWizard::showEvent(QShowEvent* e) {
    EnsureInitialized();
    QDialog::showEvent(e);
}

void CWizard::ShowChrome(const CWizardPage& page) {
    const bool exterior = page.HidesHeader();
    header_->setVisible(!exterior);
    headerRule_->setVisible(!exterior);
    side_->setVisible(exterior && !sidePicture_.isNull());
    // The header's texts are left as they were, since the band that holds them is hidden.
    if (exterior) {
        pageMargins_->setContentsMargins(0, 0, 0, 0);
        return;
    }
    pageMargins_->setContentsMargins(21, 11, 21, 11);
    // A page that shows the header without being a CWizardPageInterior gets the band with both
    // texts hidden.
    const auto* interior = qobject_cast<const CWizardPageInterior*>(&page);
    headerTitle_->setText(interior ? QString::fromStdWString(interior->HeaderTitle()) : QString());
    headerTitle_->setVisible(interior && interior->HasHeaderTitle());
    headerSubtitle_->setText(interior ? QString::fromStdWString(interior->HeaderSubtitle()) : QString());
    headerSubtitle_->setVisible(interior && interior->HasHeaderSubtitle());
}

void CWizard::Activate(int index) {
    CWizardPage* page = GetPage(index);
    if (!page) return;
    stack_->setCurrentIndex(index);
    // Initialising comes before OnSetActive, so an override of that hook finds the controls
    // already loaded.
    page->EnsureInitialized();
    ShowChrome(*page);
    page->OnSetActive();
    // The next widget in the focus chain can lie outside the page, as when the page has no
    // children, so only one inside it is given the focus.
    if (QWidget* first = page->nextInFocusChain(); first && page->isAncestorOf(first)) first->setFocus();
}

void CWizard::Next() {
    CWizardPage* page = GetActivePage();
    if (!page || !next_->isVisible() || !next_->isEnabled()) return;
    const int answer = page->OnWizardNext();
    if (answer == -1) return;
    // An id that no page has becomes -1 here and fails the range check, so the page stays.
    // OnKillActive is asked last, which means a page validates and saves only when there is
    // somewhere to go.
    const int target = answer == 0 ? GetActiveIndex() + 1 : IndexOfTemplate(answer);
    if (target < 0 || target >= GetPageCount()) return;
    if (!page->OnKillActive()) return;
    Activate(target);
}

void CWizard::Back() {
    CWizardPage* page = GetActivePage();
    if (!page || !back_->isEnabled()) return;
    // The default OnWizardBack has already dropped two entries by the time OnKillActive can
    // refuse. Without this copy a refused Back from 479, 471, 478 would leave only 479.
    const std::vector<int> before = history_;
    const int answer = page->OnWizardBack();
    // PopPage answers -1 with the history untouched, so there is nothing to put back.
    if (answer == -1) return;
    const int target = answer == 0 ? GetActiveIndex() - 1 : IndexOfTemplate(answer);
    // A page that stays keeps the history it had.
    if (target < 0 || target >= GetPageCount() || !page->OnKillActive()) {
        history_ = before;
        return;
    }
    Activate(target);
}

void CWizard::Finish() {
    CWizardPage* page = GetActivePage();
    if (!page || !finish_->isVisible() || !finish_->isEnabled()) return;
    if (page->OnWizardFinish()) done(ID_WIZFINISH);
}

void CWizard::accept() {
    // Takes the visible forward step instead of closing the dialog. Next and Finish check their
    // own button, so nothing happens while it is disabled.
    if (next_->isVisible())
        Next();
    else
        Finish();
}

void CWizard::reject() {
    for (int i = 0; i < GetPageCount(); ++i)
        if (GetPage(i)->IsInitialized()) GetPage(i)->OnCancel();
    done(IDCANCEL);
}
