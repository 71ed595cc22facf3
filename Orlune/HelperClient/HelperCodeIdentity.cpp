#include "Orlune/HelperClient/HelperCodeIdentity.h"

#include <QCryptographicHash>
#include <QFile>

namespace orlune {

std::optional<QString> HelperCodeIdentity::cdhash(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file) || file.error() != QFileDevice::NoError)
        return std::nullopt;
    return QString::fromLatin1(hash.result().toHex());
}

} // namespace orlune
