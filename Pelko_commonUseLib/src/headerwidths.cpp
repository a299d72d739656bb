#include <Pelko_commonUseLib/headerwidths.h>

#include <QHeaderView>

namespace COMMONUSELIB {

namespace {

// Shares total out: equal shares, but a section that needs more gets its need
// and the others share what is left; the last section that shares takes the
// remainder of the division.
QVector<int> shareWidth(int total, const QVector<int> &needs)
{
    const int count = needs.size();
    QVector<int> widths(count, -1); // -1: still sharing
    int left = total;
    int sharing = count;
    for (bool fixedOne = true; fixedOne && sharing > 0;) {
        fixedOne = false;
        const int share = left / sharing;
        for (int i = 0; i < count; ++i) {
            if (widths[i] < 0 && needs[i] > share) {
                widths[i] = needs[i];
                left -= needs[i];
                --sharing;
                fixedOne = true;
            }
        }
    }
    if (sharing > 0) {
        const int share = left / sharing;
        int last = -1;
        for (int i = 0; i < count; ++i) {
            if (widths[i] < 0) {
                widths[i] = share;
                last = i;
            }
        }
        widths[last] += left - share * sharing;
    }
    return widths;
}

} // namespace

QVector<int> checkAllSectionWidths(int width, int sections, int checkWidth,
                                   const QVector<int> &needs)
{
    if (sections <= 0)
        return {};
    if (sections == 1)
        return {qMax(width, 0)};
    QVector<int> sharers(sections - 1, 0);
    for (int i = 0; i < sharers.size() && i < needs.size(); ++i)
        sharers[i] = qMax(needs[i], 0);
    // A header narrower than the check section leaves nothing to share: the
    // zero needs then take 0 each.
    return QVector<int>{checkWidth} + shareWidth(width - checkWidth, sharers);
}

QVector<int> plainSectionWidths(int width, int sections, int middle, int left, int right)
{
    const int shares = qMax(width - middle, 0);
    const QVector<int> widths = {left * shares / (left + right), middle,
                                 right * shares / (left + right)};
    return widths.mid(0, qBound(0, sections, 3));
}

void applySectionWidths(QHeaderView *header, const QVector<int> &widths)
{
    // Fixed first: a section that stretches or fits its contents ignores
    // resizeSection.
    header->setSectionResizeMode(QHeaderView::Fixed);
    for (int i = 0; i < widths.size() && i < header->count(); ++i)
        header->resizeSection(i, widths[i]);
}

} // namespace COMMONUSELIB
