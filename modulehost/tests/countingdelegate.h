#pragma once

// A table's own delegate that counts the size hints asked of it: a column
// measured again asks one of every row it reads.

#include <modulehost/commontableview.h>

class CountingDelegate : public MODULEHost::private_impl::NoFocusDelegate
{
public:
    using NoFocusDelegate::NoFocusDelegate;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        ++asked;
        return NoFocusDelegate::sizeHint(option, index);
    }

    mutable int asked = 0;
};
