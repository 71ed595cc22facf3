#include "Shared/Foundation/FileWatcher.h"

#include <QFileInfo>

namespace orlune {

FileWatcher::FileWatcher(QString path) : m_path(std::move(path))
{
    const auto report = [this] {
        watchCurrentFile();
        emit mayHaveChanged();
    };
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, report);
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, report);
    m_watcher.addPath(QFileInfo(m_path).path());
    watchCurrentFile();
}

void FileWatcher::watchCurrentFile()
{
    // A watch follows the file and not its name, so a replacement needs a new one.
    if (!m_watcher.files().contains(m_path) && QFileInfo::exists(m_path))
        m_watcher.addPath(m_path);
}

} // namespace orlune
