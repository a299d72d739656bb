#pragma once

#include <QByteArray>
#include <QString>

namespace DATACore {

// A text argument for the client library: GBK bytes, NUL-terminated, alive
// for the full expression of the call.
class GbkArg
{
public:
    explicit GbkArg(const QString &text);
    operator const char *() const { return m_bytes.constData(); }

private:
    QByteArray m_bytes;
};

} // namespace DATACore
