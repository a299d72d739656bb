// The texts of the shared widgets under this module's contexts, written with
// their context so that the translation scan finds them.

#include "customsearchedit.h"
#include "pelkotableheader.h"

#include <QCoreApplication>

namespace PELKO_DIGITALMATRIX_MODULE {

QString CustomSearchEdit::hintText()
{
    return QCoreApplication::translate("PELKO_DIGITALMATRIX_MODULE::CustomSearchEdit",
                                       "Search ...");
}

QString private_impl::PelkoTableHeader::allText()
{
    return QCoreApplication::translate("PELKO_DIGITALMATRIX_MODULE::private_impl::PelkoTableHeader",
                                       "All");
}

} // namespace PELKO_DIGITALMATRIX_MODULE
