#pragma once

#include "Orlune/Components/Custom/ComponentSpec.h"
#include "Platform/Words.h"
#include "Shared/Foundation/Bundle.h"
#include "Shared/Foundation/Clock.h"

#include <QJsonValue>
#include <QMap>
#include <QObject>

#include <functional>
#include <optional>

namespace orlune {

class UserDefaults;

/// The custom components on disk: one folder each under Components/components in the support directory. It loads
/// and checks them, publishes those that loaded and the errors of those that did not, tells each folder's author in
/// .status.json, notices edits within a second, remembers which ones the user switched on, and imports and removes
/// folders. For the main thread.
class ComponentStore : public QObject {
    Q_OBJECT
public:
    static inline const QString enabledKey = QStringLiteral("enabledComponents");
    static inline const QString valuesKey = QStringLiteral("componentValues");

    /// The kit and the messages of components that did not load are in the platform's `words`.
    ComponentStore(QString supportDirectory, UserDefaults &defaults, Clock &clock, platform::Words words = {});
    ~ComponentStore() override;

    /// Sorted by name.
    const QList<ComponentSpec> &components() const { return m_components; }
    /// Folder name to the messages that say why it did not load.
    const QMap<QString, QStringList> &errors() const { return m_errors; }

    /// Custom components are always offered; the interface asks.
    bool customComponentsEnabled() const { return true; }

    /// The folder of the author kit, which the sheet for making one's own component reveals; not created by asking.
    QString kitDirectory() const;
    QString componentsFolder() const { return kitDirectory(); }
    /// Created, when missing, by asking.
    QString componentsDirectory() const;

    /// Installs or refreshes the author kit and puts back missing starters; the launch does this before `reload()`.
    void installKitIfNeeded(const Bundle &bundle = Bundle::current());
    void reload();
    /// Polls the folder every second, and reloads when a manifest or icon changed, or a folder came or went.
    void startWatching();

    bool isEnabled(const QString &id) const;
    /// Announces the switch also when nothing changed.
    void setEnabled(const QString &id, bool on);

    /// Copies a valid component folder in; true when it is in place and loaded. The outcome is logged.
    bool importComponent(const QString &sourceFolder);
    /// Deletes the folder and switches the component off. The outcome is logged.
    void remove(const QString &id);

    /// The user's override of a component's value.
    std::optional<QJsonValue> storedValue(const QString &componentID, const QString &name) const;

    /// Puts the text on the pasteboard, replacing whatever it held.
    void copyPrompt(const QString &prompt);
    void setPasteboard(std::function<void(const QString &)> putText) { m_putOnPasteboard = std::move(putText); }

    /// The comparison key of the folder: what changes when a manifest or icon changes, and nothing else.
    QString folderFingerprint() const;

signals:
    /// A custom component was switched on or off.
    void enablementChanged(const QString &id);
    /// Anything that the store publishes changed.
    void changed();

private:
    ComponentSpec makeSpec(const QJsonObject &manifest, const QString &folder) const;
    void writeStatusFiles() const;
    static void writeStatusFile(const QString &path, const QJsonObject &status);
    QStringList enabledIDs() const;
    void migrateOnce() const;

    QString m_supportDirectory;
    UserDefaults &m_defaults;
    Clock &m_clock;
    platform::Words m_words;
    QList<ComponentSpec> m_components;
    QMap<QString, QStringList> m_errors;
    QString m_fingerprint;
    mutable bool m_migrated = false;
    Timer m_watchTimer;
    std::function<void(const QString &)> m_putOnPasteboard;
};

} // namespace orlune
