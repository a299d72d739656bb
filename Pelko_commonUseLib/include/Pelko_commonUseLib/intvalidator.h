#pragma once

#include <Pelko_commonUseLib/commonuselib_global.h>

#include <QIntValidator>

namespace COMMONUSELIB {

// An integer range validator for number fields that also refuses a leading
// plus sign, a leading zero (0 alone included) and thousands separators.
class COMMONUSELIB_EXPORT IntValidator : public QIntValidator
{
    Q_OBJECT

public:
    explicit IntValidator(QObject *parent = nullptr);
    IntValidator(int bottom, int top, QObject *parent = nullptr);

    State validate(QString &input, int &pos) const override;
};

} // namespace COMMONUSELIB
