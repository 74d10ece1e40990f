#pragma once
// The SWF movie's panel (template 430, "SWF Movie"): "Keep original shape" (1006),
// "Transparent Background" (1042) and "Clip" (1041) as the movie's option bits, its file
// name (1185), its size and length (1184), and the "T" button (1029) that asks the page
// for a slide time of the movie's length (notify code 1).

#include <QString>

#include "dialogs/objects/SubDlgTAGProps.h"

class TAGSwfMovie;

class CSubDlgTAGMovieProps : public CSubDlgTAGProps {
    Q_OBJECT
  public:
    static constexpr int kTemplateId = 430;
    static constexpr int kKeepShapeId = 1006;
    static constexpr int kTransparentId = 1042;
    static constexpr int kClipId = 1041;
    static constexpr int kFileNameId = 1185;
    static constexpr int kSizeTextId = 1184;
    static constexpr int kTimeId = 1029;

    CSubDlgTAGMovieProps(const TagPropsContext& context, QWidget* parent);

  protected:
    void ExchangeObject(DataExchange& dx) override;

  private:
    TAGSwfMovie* Movie() const;
    void OnTime();
};

// frameCount x 1000 / frameRate milliseconds to the nearest; -1 for a rate of 0 or less.
long long MovieLengthMs(unsigned frameCount, int frameRate);
// "%d x %d (pixels), %4.1f sec.": the frame in pixels (twips / 20) and the length.
QString MovieSizeText(const TAGSwfMovie& movie, int frameRate);
