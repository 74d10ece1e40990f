#pragma once
// List icons made on worker threads: the stored thumbnail decoded, or, where none is
// usable, the picture rendered, then the icon built; the result comes back on the
// user-interface thread, where the slide is looked up again (it may be gone or turned by
// then) before its icon and any new thumbnail are taken.

#include <QObject>
#include <set>

class CTrevoltDoc;
class SlideRecord;

class ListIconLoader : public QObject {
    Q_OBJECT
  public:
    explicit ListIconLoader(CTrevoltDoc& document, QObject* parent = nullptr);
    ~ListIconLoader() override;

    // Starts the icon of the slide at the current icon size unless it is on its way.
    void Request(const SlideRecord& slide);
    // Forgets the requests on the way (their results are dropped): the icon size changed
    // or the document was emptied.
    void Invalidate();
    // Waits for the work on the way (tests, and the view going away).
    void WaitForIdle();
    int Pending() const { return int(pending_.size()); }

  signals:
    // The slide at the index has its new icon.
    void iconReady(int index);

  private:
    CTrevoltDoc& document_;
    std::set<const SlideRecord*> pending_;
    unsigned generation_ = 0;
};
