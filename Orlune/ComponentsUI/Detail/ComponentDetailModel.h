#pragma once

#include <QObject>
#include <QVariantList>
#include <QVariantMap>

namespace orlune {

class ComponentEngine;
class ComponentPermissions;
class SettingsModel;
class UserDefaults;

/// What a built-in component's detail page shows under its header: the sentence with its live option chips, the
/// helper note and Restore Defaults. It keeps no copy of an option; every read goes to the user defaults.
class ComponentDetailModel : public QObject {
    Q_OBJECT
    /// Raised on every change of the defaults, so that views read again.
    Q_PROPERTY(quint64 revision READ revision NOTIFY revisionChanged)
public:
    struct Dependencies {
        UserDefaults &defaults;
        ComponentEngine &engine;
        ComponentPermissions &permissions;
        SettingsModel &settings;
    };

    explicit ComponentDetailModel(Dependencies dependencies);

    quint64 revision() const { return m_revision; }

    /// The chips of the sentence, in the order of their placeholders: {token, kind: "value", values, format,
    /// value, accessibilityName} or {token, kind: "cycle", key, options: [{label, value}], selection}.
    Q_INVOKABLE QVariantList chips(const QString &componentID) const;
    /// The sentence as plain text, for a sentence without chips: "{value}" without an option is left out.
    Q_INVOKABLE QString plainSentence(const QString &componentID) const;
    Q_INVOKABLE void setValue(const QString &componentID, const QString &token, qint64 value);
    Q_INVOKABLE void setChoice(const QString &key, bool value);

    /// {text, symbol} under the sentence: why this machine cannot run the component, or for a helper-backed one, that
    /// the helper is not installed. Empty when there is nothing to say.
    Q_INVOKABLE QVariantMap helperNote(const QString &componentID) const;
    Q_INVOKABLE QString enablementReason(const QString &componentID) const;
    Q_INVOKABLE bool isModified(const QString &componentID) const;
    /// Stores every default of the component and takes in the enabled set again.
    Q_INVOKABLE void restoreDefaults(const QString &componentID);

signals:
    void revisionChanged();

private:
    Dependencies m_deps;
    quint64 m_revision = 0;
};

} // namespace orlune
