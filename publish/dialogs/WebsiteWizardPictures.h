#pragma once
// The web-site wizard's pictures, drawn: a 64 by 64 badge (a globe, with a pencil when a
// definition is edited), the header picture (the badge on white) and the 164 by 628 side
// picture with the badge blended in near its top right.

#include <QImage>

QImage WebsiteWizardBadge(bool editing);
QImage WebsiteWizardHeader(const QImage& badge);
QImage WebsiteWizardSide(const QImage& badge);
