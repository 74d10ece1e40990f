#pragma once
// A wizard: pages shown one at a time with Back, Next (or Finish) and Cancel below them.
// Welcome and completion pages stand on the window colour beside a tall side picture;
// interior pages sit under a header band with the page's title, its subtitle and the
// header picture. Back follows the pages actually visited, since pages may skip others:
// each activation pushes the page's template id on the history and Back pops it.
//
// DoModal returns ID_WIZFINISH after Finish, IDCANCEL after Cancel, Escape or the close
// box, or what a page passed to EndDialog. User-interface thread only.

#include <string>
#include <vector>

#include <QDialog>
#include <QFont>
#include <QImage>

class CWizardPage;
class QFrame;
class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

// Button states (as the sheet's flags) and the button ids.
inline constexpr int PSWIZB_BACK = 0x1;
inline constexpr int PSWIZB_NEXT = 0x2;
inline constexpr int PSWIZB_FINISH = 0x4;
inline constexpr int PSWIZB_DISABLEDFINISH = 0x8;
inline constexpr int ID_WIZBACK = 0x3023;
inline constexpr int ID_WIZNEXT = 0x3024;
inline constexpr int ID_WIZFINISH = 0x3025;

class CWizard : public QDialog {
    Q_OBJECT
  public:
    // startPage: the index of the page shown first.
    CWizard(const std::wstring& caption, QWidget* parent = nullptr, int startPage = 0);
    ~CWizard() override;

    // The page becomes the wizard's child, after the pages added before it.
    void AddPage(CWizardPage* page);
    int GetPageCount() const;
    CWizardPage* GetPage(int index) const;
    int GetActiveIndex() const;
    CWizardPage* GetActivePage() const;
    // The index of the page with that template id; -1 when there is none.
    int IndexOfTemplate(int templateId) const;

    // The header picture (interior pages, top right) and the side picture (welcome and
    // completion pages, left).
    void SetBitmaps(const QImage& header, const QImage& side);

    // PSWIZB_ flags: Back enabled; Next enabled; Finish shown (in Next's place) and enabled,
    // or shown disabled.
    void SetWizardButtons(int flags);
    int WizardButtons() const { return buttons_; }

    // Sets the buttons for a page about to show (see WizardPage.h) and pushes its id.
    void PushPage(int templateId, bool isCompletion);
    // The page to go back to: drops the current page's entry and the previous one's (which
    // pushes itself again when shown) and returns its id; -1, history unchanged, with
    // fewer than two entries.
    int PopPage();
    const std::vector<int>& History() const { return history_; }

    // Face "Veranda" (the font service picks the nearest), 20 pixels, bold.
    const QFont& TitleFont() const { return titleFont_; }

    int DoModal();
    void EndDialog(int result) { done(result); }
    // Shows the start page once; DoModal and the first show call it.
    void EnsureInitialized();

    QPushButton* BackButton() const { return back_; }
    QPushButton* NextButton() const { return next_; }
    QPushButton* FinishButton() const { return finish_; }
    QPushButton* CancelButton() const { return cancel_; }
    // The header's texts and the side picture's holder, for what the user sees.
    QLabel* HeaderTitle() const { return headerTitle_; }
    QLabel* HeaderSubtitle() const { return headerSubtitle_; }
    QWidget* Header() const { return header_; }
    QLabel* SidePicture() const { return side_; }

    void Next();
    void Back();
    void Finish();
    // Enter: the default button (Next or Finish).
    void accept() override;
    void reject() override;

  protected:
    void showEvent(QShowEvent* e) override;

  private:
    void Activate(int index);
    void ShowChrome(const CWizardPage& page);

    int startPage_;
    bool initialized_ = false;
    int buttons_ = 0;
    std::vector<int> history_;
    QFont titleFont_;
    QImage headerPicture_;
    QImage sidePicture_;
    QWidget* header_;
    QLabel* headerTitle_;
    QLabel* headerSubtitle_;
    QLabel* headerPictureLabel_;
    QFrame* headerRule_;
    QLabel* side_;
    QWidget* pageArea_;
    QVBoxLayout* pageMargins_;
    QStackedWidget* stack_;
    QPushButton* back_;
    QPushButton* next_;
    QPushButton* finish_;
    QPushButton* cancel_;
};
