#pragma once

#include <QSet>
#include <QString>

#include <optional>

namespace orlune {

namespace platform {
class LoginItemService;
class Words;
} // namespace platform

class UserDefaults;

/// Keeps Orlune opening at login while a component that needs it after a restart is on, and takes away only a
/// registration it made itself: a user who chose "Open at login" keeps that choice.
class LoginItem {
public:
    enum class Status { enabled, requiresApproval, notFound, unknown };

    /// Set while the current registration is Orlune's own.
    static constexpr QLatin1StringView registeredByOrluneKey{"loginItem.registeredByOrlune"};

    LoginItem(platform::LoginItemService &service, UserDefaults &defaults, const platform::Words &words)
        : m_service(service)
        , m_defaults(defaults)
        , m_words(words)
    {
    }

    Status status() const;
    void sync(const QSet<QString> &enabledComponentIDs, const QString &reason);
    /// Whether the item is enabled afterwards.
    bool ensureRegistered(const QString &reason);
    void unregister(const QString &reason);

private:
    bool registeredByOrlune() const;
    void setRegisteredByOrlune(bool value);
    void logEnabled(const QString &reason, bool forced);
    void logAwaitingApproval(const QString &reason);

    platform::LoginItemService &m_service;
    UserDefaults &m_defaults;
    const platform::Words &m_words;
    std::optional<Status> m_lastLogged;
};

} // namespace orlune
