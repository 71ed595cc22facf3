#pragma once

#include "Shared/Foundation/Time.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace orlune {

/// The session files that the desktop apps keep two folders below a root, for the readers of their states.
namespace AppSessionFiles {

struct Candidate {
    QString path;
    QDateTime modified;
    qint64 size;
};

/// Modified no earlier than a little before `since`; every file when there is no bound.
bool notBefore(const QDateTime &modified, const std::optional<Date> &since);
/// The files `name` in the folders two levels below `root` whose names begin with `prefix`.
QList<Candidate> sessionFiles(const QString &root, const QString &prefix, const QString &name,
                              const QStringList &skipped);
void keepNewest(QList<Candidate> &candidates, qsizetype count);

} // namespace AppSessionFiles

} // namespace orlune
