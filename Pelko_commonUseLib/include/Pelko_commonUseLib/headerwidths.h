#pragma once

#include <Pelko_commonUseLib/commonuselib_global.h>

#include <QVector>

class QHeaderView;

namespace COMMONUSELIB {

// The section widths of the check-box tables' headers: one rule for the
// workspace's tables and for the module libraries' own. Divisions drop the
// fraction; no width is below 0.

// A header whose section 0 holds the "All" box: section 0 gets checkWidth, the
// other sections share the rest and the last of them takes what the division
// leaves, so that the sections fill the width exactly. The shares are equal,
// unless needs (one per section after 0) ask more: a section then gets its
// need and the others share what is left (when the needs together pass the
// width, every section gets its need and the table scrolls). A single section
// takes the whole width; with none the result is empty.
COMMONUSELIB_EXPORT QVector<int> checkAllSectionWidths(int width, int sections, int checkWidth,
                                                       const QVector<int> &needs = {});

// A plain three-column header: section 1 gets middle, sections 0 and 2 share
// the rest as left to right. A header of fewer sections gets the first of
// those widths.
COMMONUSELIB_EXPORT QVector<int> plainSectionWidths(int width, int sections, int middle, int left,
                                                    int right);

// Fixes every section's size and gives sections 0, 1, ... the widths.
COMMONUSELIB_EXPORT void applySectionWidths(QHeaderView *header, const QVector<int> &widths);

} // namespace COMMONUSELIB
