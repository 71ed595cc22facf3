#pragma once

#include "Shared/Foundation/Result.h"

#include <QHash>
#include <QString>

#include <memory>

class QQuickItem;

namespace orlune {

/// Loads the libraries that the user's agent builds for compiled screens into this process and asks them for their
/// view. A library exports two C symbols: `<class>`, which is only looked up, and `<class>_makeViewController`,
/// which returns a new QQuickItem as a QObject. A library stays loaded until the application quits, so a library
/// rebuilt at the same path takes effect only after a restart. For the main thread.
class ScreenLibraryLoader {
public:
    ScreenLibraryLoader() = default;
    ScreenLibraryLoader(const ScreenLibraryLoader &) = delete;
    ScreenLibraryLoader &operator=(const ScreenLibraryLoader &) = delete;

    /// The view, owned by the caller, or the sentence that says which step failed.
    Result<std::unique_ptr<QQuickItem>, QString> load(const QString &libraryPath, const QString &className);

    /// How many libraries have been opened so far.
    qsizetype openedCount() const { return m_handles.size(); }

private:
    /// Path to the loader's handle; never closed.
    QHash<QString, void *> m_handles;
};

} // namespace orlune
