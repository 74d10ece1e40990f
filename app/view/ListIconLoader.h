#pragma once
// List icons made on worker threads: the stored thumbnail decoded, or, where none is
// usable, the picture rendered, then the icon built; the result comes back on the
// user-interface thread, where the slide is looked up again (it may be gone or turned by
// then) before its icon and any new thumbnail are taken.
//
// Slides just made from picture files are checked the same way: their pictures are read
// whole on the workers (the icon and thumbnail come with it), and those that cannot be
// read are reported together, with the files that failed before the check, once the slides
// checked are all done: one report for one insertion.

#include <QObject>
#include <set>
#include <string>
#include <utility>
#include <vector>

class CTrevoltDoc;
class SlideRecord;

class ListIconLoader : public QObject {
    Q_OBJECT
  public:
    explicit ListIconLoader(CTrevoltDoc& document, QObject* parent = nullptr);
    ~ListIconLoader() override;

    using Failures = std::vector<std::pair<std::wstring, std::wstring>>;  // path, cause

    // Starts the icon of the slide at the current icon size unless it is on its way.
    void Request(const SlideRecord& slide);
    // Makes the icons of the slides, newly made from pictures, at a lower priority than the
    // rows in sight, and reports their pictures that cannot be read after the failures
    // given (picturesFailed), at once when there is nothing to check.
    void Check(const std::vector<const SlideRecord*>& slides, const Failures& failedBefore = {});
    // Forgets the requests on the way (their results are dropped; slides still being checked
    // are asked again): the icon size changed.
    void Invalidate();
    // Forgets everything on the way, checks too: the document was emptied.
    void Forget();
    int Checking() const { return int(checking_.size()); }
    // Waits for the work on the way (tests, and the view going away).
    void WaitForIdle();
    int Pending() const { return int(pending_.size()); }

  signals:
    // The slide at the index has its new icon.
    void iconReady(int index);
    // The pictures of checked slides that could not be read, with the cause of each.
    void picturesFailed(const ListIconLoader::Failures& failures);

  private:
    void Start(const SlideRecord& slide, int priority);

    CTrevoltDoc& document_;
    std::set<const SlideRecord*> pending_;
    std::set<const SlideRecord*> checking_;
    Failures checkFailures_;
    unsigned generation_ = 0;
};
