#pragma once

#include "Platform/Devices/ExternalVolumes.h"
#include "Platform/Session/Applications.h"
#include "Shared/Foundation/TaskScope.h"

#include <QObject>
#include <QVariantList>

namespace orlune {

class UserDefaults;

namespace platform {
class Shortcuts;
class WiFiNetwork;
} // namespace platform

namespace probes {
class Volumes;
} // namespace probes

/// The option editors whose choices come from the machine: the connected drives, the saved Wi-Fi networks, the
/// installed applications and the user's Shortcuts. Each list is read when its editor appears and kept while it is
/// shown; one that cannot be read stays as it was, so a value can still be typed or kept. Choices are stored under
/// the same keys, with the same ids, that the engine matches.
class OptionPickers : public QObject {
    Q_OBJECT
    /// [{id, name, on}] for the drives connected now.
    Q_PROPERTY(QVariantList drives READ drives NOTIFY changed)
    /// [{label, value}] of the saved networks; empty hides the menu.
    Q_PROPERTY(QVariantList networkOptions READ networkOptions NOTIFY changed)
    /// [{label, value}], "—" first; empty while there are no Shortcuts to pick, which leaves the text fields.
    Q_PROPERTY(QVariantList shortcutOptions READ shortcutOptions NOTIFY changed)
    /// [{id, name}] of the applications to choose from, by name.
    Q_PROPERTY(QVariantList applications READ applications NOTIFY changed)
public:
    struct Dependencies {
        UserDefaults &defaults;
        Clock &clock;
        probes::Volumes &volumes;
        platform::WiFiNetwork &wifi;
        platform::Applications &applications;
        platform::Shortcuts &shortcuts;
    };

    explicit OptionPickers(Dependencies dependencies);
    ~OptionPickers() override;

    QVariantList drives() const;
    QVariantList networkOptions() const;
    QVariantList shortcutOptions() const;
    QVariantList applications() const;

    /// A name of 23 characters or more as its first 14, "…" and its last 6, for a menu.
    static QString menuLabel(const QString &name);

    /// Takes in the drives connected now.
    Q_INVOKABLE void refreshDrives();
    /// Stores the chosen drives, in ascending order.
    Q_INVOKABLE void setDrive(const QString &id, bool on);

    Q_INVOKABLE void loadNetworks();
    /// The current network becomes the chosen one; without one nothing changes.
    Q_INVOKABLE void useCurrentNetwork();
    Q_INVOKABLE void loadShortcuts();
    Q_INVOKABLE void loadApplications();
    Q_INVOKABLE void chooseApp(const QString &bundleID);
    /// "No app chosen", the application's name, or the id while none has it.
    Q_INVOKABLE QString appLabel(const QString &bundleID) const;

signals:
    void changed();

private:
    /// Reads a list off the main thread and hands it to `take` unless a newer read of the same list has begun.
    template<typename T>
    void load(int &generation, std::function<T()> read, std::function<void(T)> take);

    Dependencies m_deps;
    QList<platform::Volume> m_drives;
    QStringList m_networks;
    QStringList m_shortcuts;
    QList<platform::Applications::Installed> m_applications;
    int m_networkLoads = 0;
    int m_shortcutLoads = 0;
    int m_applicationLoads = 0;
    TaskScope m_tasks;
};

} // namespace orlune
