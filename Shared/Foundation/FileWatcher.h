#pragma once

#include <QFileSystemWatcher>
#include <QObject>

namespace orlune {

/// Watches one name in an existing folder, through rewrites, replacements and removals.
class FileWatcher : public QObject {
    Q_OBJECT
public:
    explicit FileWatcher(QString path);

signals:
    /// Also comes for the file's neighbours: compare the `FileStatus` to be sure.
    void mayHaveChanged();

private:
    void watchCurrentFile();

    QString m_path;
    QFileSystemWatcher m_watcher;
};

} // namespace orlune
