// The texts of the shared widgets under this module's contexts, written with
// their context so that the translation scan finds them.

#include "customsearchedit.h"
#include "pelkotableheader.h"

#include <QCoreApplication>

namespace PELKO_STORAGE_MODULE {

QString CustomSearchEdit::hintText()
{
    return QCoreApplication::translate("PELKO_STORAGE_MODULE::CustomSearchEdit", "Search ...");
}

QString private_impl::PelkoTableHeader::allText()
{
    return QCoreApplication::translate("PELKO_STORAGE_MODULE::private_impl::PelkoTableHeader",
                                       "All");
}

} // namespace PELKO_STORAGE_MODULE
