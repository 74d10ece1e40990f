#pragma once
// The "Texture" page of the "Fill Effects" sheet: one tab per installed texture group with
// its textures as 64-pixel thumbnails, a picture file of the user's ("Other Texture..."),
// and the texture's scale. Edits the sheet's working fill; every change is reported by
// fillChanged. A chosen picture file is read on a worker thread first: one that cannot be
// read keeps the fill as it was and says so.

#include <memory>

#include <QString>

#include "content/FillProps.h"
#include "controls/dialogs/TipSheet.h"

class QListWidget;
class QProgressDialog;
class QTabBar;
template <class T>
class QFutureWatcher;

class CPageFillTexture : public CTipPage {
    Q_OBJECT
  public:
    static constexpr int kTemplateId = 359;
    static constexpr int kTexturesId = 1040;
    static constexpr int kGroupsId = 1127;
    static constexpr int kNameId = 1174;
    static constexpr int kOtherTextureId = 1016;
    static constexpr int kScaleId = 1068;
    static constexpr int kSmallestScale = 1;
    static constexpr int kLargestScale = 9;

    explicit CPageFillTexture(FillProps* fill);
    ~CPageFillTexture() override;

    QListWidget* Textures() const { return list_; }
    QTabBar* Groups() const { return tabs_; }
    // True while a chosen picture file is being read.
    bool IsReadingTexture() const { return reading_ != nullptr; }

    void OnInitDialog() override;

  signals:
    void fillChanged();

  protected:
    void DoDataExchange(DataExchange& dx) override;

  private:
    void LoadGroup(const std::wstring& name);
    void OnGroupChanged(int tab);
    void OnTextureFocused(int item);
    void OnOtherTexture();
    void TakeCustomTexture(const std::wstring& path, const QString& error);
    void ShowName();

    FillProps* fill_;
    QTabBar* tabs_;
    QListWidget* list_;
    bool filling_ = false;
    std::unique_ptr<QFutureWatcher<QString>> reading_;
    std::unique_ptr<QProgressDialog> progress_;
};
