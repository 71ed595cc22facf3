#pragma once

#include "Platform/Linux/LinuxDBus.h"

#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QObject>

namespace orlune::platform {

/// Keeps what a system service's object manager holds in memory: asked in full when watching begins and whenever the
/// service comes or goes, and kept up to date in between from the service's news of objects and properties. Nothing
/// here waits.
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
    void interfacesAdded(const QDBusMessage &message);
    void interfacesRemoved(const QDBusMessage &message);
    void propertiesChanged(const QDBusMessage &message);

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
