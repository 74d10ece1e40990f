#pragma once
// "Install Windows Media": what video export or sound input lacks on this computer and
// the Debian packages that provide it. Nothing is downloaded or run from here; the user
// installs the packages with the system's own tools.

#include <string>
#include <vector>

#include <QDialog>

class CDlgInstallWM : public QDialog {
  public:
    static constexpr int kTemplateId = 345;
    static constexpr int kStatusId = 1154;

    // missing: descriptions of the missing parts (MissingVideoSupport); none given: the
    // parts every video format needs that this computer lacks.
    explicit CDlgInstallWM(QWidget* parent = nullptr);
    CDlgInstallWM(std::vector<std::wstring> missing, QWidget* parent);

    const std::wstring& Text() const { return text_; }

  private:
    std::wstring text_;
};

// Every part the Windows Media and AVI exports need that this computer lacks.
std::vector<std::wstring> MissingVideoComponents();
