#pragma once

#include "Platform/Linux/LinuxDBus.h"

#include <QDBusServiceWatcher>
#include <QObject>

namespace orlune::platform {

/// Keeps what a system service's object manager holds in memory: asked once when watching begins, and again whenever
/// the service says that an object or a property changed, or the service itself comes or goes. Nothing here waits.
class LinuxObjectWatch : public QObject {
    Q_OBJECT
public:
    LinuxObjectWatch(QString service, QString path);

    /// Does nothing the second time.
    void start();

    /// Empty until the first answer, and while the service is not there.
    const LinuxDBus::ManagedObjects &objects() const { return m_objects; }
    bool isStarted() const { return m_started; }

signals:
    void changed();

private slots:
    void refresh();

private:
    QString m_service;
    QString m_path;
    bool m_started = false;
    bool m_asking = false;
    bool m_askAgain = false;
    LinuxDBus::ManagedObjects m_objects;
    QDBusServiceWatcher m_watcher;
};

} // namespace orlune::platform
