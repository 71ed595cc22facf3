#pragma once

#include "Platform/Session/Applications.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

namespace orlune {

/// One custom component that loaded: its manifest as parsed, and where it lies.
struct ComponentSpec {
    QString id; ///< The folder's name.
    QString name;
    QString tagline;
    QStringList keywords;
    QString descriptionText; ///< With its placeholders.
    QJsonObject values; ///< Value name to value object, as written.
    QList<QJsonObject> rules;
    QString directory;
    QStringList iconLines;

    bool operator==(const ComponentSpec &) const = default;

    /// The name of the installed application with that id, with every ".app" left out; the id itself when no
    /// application has it.
    static QString appName(const QString &bundleID, const QList<platform::Applications::Installed> &installed);
};

} // namespace orlune
