#pragma once

namespace COMMONUSELIB {

// The page position of the paging bar, without widgets. Position 0 is the
// home page, -k is page k + 1; the last page position counts the pages as
// ceil(total / page size), at least one, so 120 records of 50 give pages
// 0, -1, -2 and 0 records only the home page.
struct PagingState
{
    int pageSize = 50;
    int total = 0;
    int position = 0;
    int lastPagePosition = 1;

    static int pageCount(int total, int pageSize)
    {
        if (total <= 0)
            return 1;
        return total / pageSize + (total % pageSize != 0 ? 1 : 0);
    }
    void recomputeLastPage() { lastPagePosition = pageCount(total, pageSize) - 1; }
    bool onHomePage() const { return position == 0; }
    bool onLastPage() const { return position == -lastPagePosition; }
};

} // namespace COMMONUSELIB
