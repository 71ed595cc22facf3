#include "Shared/Foundation/BackgroundThreads.h"

#include <QCoreApplication>
#include <QThreadPool>

namespace orlune::BackgroundThreads {

QThreadPool &pool()
{
    static QThreadPool *const threads = [] {
        // Work still under way ends before the application object goes, as Qt's own pool does.
        qAddPostRoutine([] { pool().waitForDone(); });
        return new QThreadPool;
    }();
    return *threads;
}

} // namespace orlune::BackgroundThreads
