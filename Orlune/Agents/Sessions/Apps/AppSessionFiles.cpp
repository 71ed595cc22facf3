#include "Orlune/Agents/Sessions/Apps/AppSessionFiles.h"

#include "Orlune/Agents/Sessions/Apps/AgentAppSessionState.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace orlune::AppSessionFiles {

namespace {

Date threshold(const std::optional<Date> &since)
{
    return since ? *since - AgentAppSessionState::lookBack : Date::min();
}

QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

} // namespace

bool notBefore(const QDateTime &modified, const std::optional<Date> &since)
{
    return !since || modified.toMSecsSinceEpoch() / 1000.0 >= secondsSince1970(threshold(since));
}

QList<Candidate> sessionFiles(const QString &root, const QString &prefix, const QString &name,
                              const QStringList &skipped)
{
    QList<Candidate> found;
    for (const QString &outer : entries(root)) {
        if (skipped.contains(outer))
            continue;
        for (const QString &inner : entries(root + u'/' + outer)) {
            if (!inner.startsWith(prefix))
                continue;
            const QFileInfo file(root + u'/' + outer + u'/' + inner + u'/' + name);
            // Only a regular file can be read without waiting on whatever is at its other end.
            if (file.isFile() && file.lastModified().isValid())
                found.append({file.filePath(), file.lastModified(), file.size()});
        }
    }
    return found;
}

void keepNewest(QList<Candidate> &candidates, qsizetype count)
{
    std::ranges::stable_sort(candidates, std::greater{}, &Candidate::modified);
    if (candidates.size() > count)
        candidates.resize(count);
}

} // namespace orlune::AppSessionFiles
