/*
 * Checks integers like QIntValidator but refuses at once a leading plus sign or zero and any
 * comma.
 */
#include <Pelko_commonUseLib/intvalidator.h>

namespace COMMONUSELIB {

IntValidator::IntValidator(QObject *parent) : QIntValidator(parent) {}

IntValidator::IntValidator(int bottom, int top, QObject *parent)
    : QIntValidator(bottom, top, parent)
{
}

QValidator::State IntValidator::validate(QString &input, int &pos) const
{
    // This refuses a lone 0 too, whatever the range.
    if (input.startsWith(QLatin1Char('+')) || input.startsWith(QLatin1Char('0')) ||
        input.contains(QLatin1Char(',')))
        return Invalid;
    return QIntValidator::validate(input, pos);
}

} // namespace COMMONUSELIB
