#pragma once

#include <QObject>
#include <QVariantList>

namespace orlune {

class ComponentStore;
class SettingsModel;

/// The CUSTOM section of the catalogue: the valid custom components and the folders that failed to load, filtered
/// by the catalogue's search and On filter, with their cards' actions.
class CustomCatalogue : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariantList components READ components NOTIFY changed)
    Q_PROPERTY(QVariantList invalid READ invalid NOTIFY changed)
    Q_PROPERTY(int componentCount READ componentCount NOTIFY changed)
    Q_PROPERTY(int onCount READ onCount NOTIFY changed)
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
public:
    CustomCatalogue(ComponentStore &store, SettingsModel &model);

    /// [{id, name, tagline, iconLines, on}], in the store's order.
    QVariantList components() const;
    /// [{id, message}], by folder id.
    QVariantList invalid() const;
    int componentCount() const;
    int onCount() const;
    /// Whether the section has anything to show.
    bool shown() const;

    Q_INVOKABLE void toggle(const QString &id);
    Q_INVOKABLE void copyEditPrompt(const QString &id);
    Q_INVOKABLE void copyFixPrompt(const QString &id);
    Q_INVOKABLE void revealComponent(const QString &id);
    Q_INVOKABLE void revealFolder(const QString &id);
    /// At once, without asking.
    Q_INVOKABLE void remove(const QString &id);

signals:
    void changed();

private:
    QStringList visibleErrorIDs() const;

    ComponentStore &m_store;
    SettingsModel &m_model;
};

} // namespace orlune
