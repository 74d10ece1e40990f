#pragma once
// The preview of the selected template: a document of its own that the template is read
// into, and the picture of the show's look drawn from it (matte, frame, index, an example
// picture and the control bar, at the movie's size). Reading a template never changes the
// program's current document. User-interface thread only: the document's media links
// that a template's embedded fills are read through belong to that thread.

#include <memory>
#include <string>

#include <QImage>
#include <QWidget>

class CTrevoltDoc;

class TemplatePreview {
  public:
    TemplatePreview();
    ~TemplatePreview();
    TemplatePreview(const TemplatePreview&) = delete;
    TemplatePreview& operator=(const TemplatePreview&) = delete;

    // Reads the template and draws its look. An empty path empties the preview. A template
    // that cannot be read shows "Error loading template" (through the document) and leaves
    // the preview empty; false then.
    bool Load(const std::wstring& path);

    // The template's description; empty without a template.
    const std::wstring& Description() const;
    // The show's look (24 bits, the movie's size); null without a template.
    const QImage& Picture() const { return picture_; }

  private:
    std::unique_ptr<CTrevoltDoc> document_;
    QImage picture_;
};

// Shows a picture fitted into the window with its aspect ratio kept, centred, on grey
// (0x808080) where the picture does not reach; all grey without a picture.
class CTemplatePreviewWnd : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kControlId = 1131;

    explicit CTemplatePreviewWnd(QWidget* parent = nullptr);

    void SetPicture(const QImage& picture);
    const QImage& GetPicture() const { return picture_; }
    // Where the picture is drawn, in window pixels; empty without a picture.
    QRect PictureRect() const;

  protected:
    void paintEvent(QPaintEvent* e) override;

  private:
    QImage picture_;
};
