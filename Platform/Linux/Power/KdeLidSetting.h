#pragma once

#include "Platform/Linux/Power/DesktopLidSetting.h"

#include <QStringList>

namespace orlune::platform {

/// The lid action of each of powerdevil's profiles (on the charger, on battery, on low battery, and an activity's
/// own), as KDE resolves it from the profiles files of the system's configuration folders and the user's own, which
/// powerdevil reads again when asked. Plasma 5; Plasma 6 keeps them elsewhere.
///
/// Only the user's file is changed, as KDE's own tools change it: through a link, in its mode, and never where the
/// file is read-only or the lid action immutable. Every byte that is not a lid action's value stays as it was. The
/// values read are the user's file's: its lid actions by group and entry ("[Battery][HandleButtonEvents]lidAction"),
/// and, with an empty text, the headers of those groups and the file itself ("file"), which the lid action brings
/// along where only a system file set it.
class KdeLidSetting final : public DesktopLidSetting {
public:
    /// The user's profiles file lies in the folder, the user's desktop configuration unless a test says otherwise.
    explicit KdeLidSetting(QString configurationFolder = {});

    QString desktop() const override { return QStringLiteral("KDE"); }
    QString powerManager() const override { return QStringLiteral("org.kde.Solid.PowerManagement"); }
    QString settingsNamed() const override;
    std::optional<Values> read() override;
    /// As the last reading found them.
    Values withLidLeftAlone(const Values &current) const override;
    QStringList unchangeable() const override { return m_unchangeable; }
    bool write(const Values &values) override;
    bool tellPowerManager() override;

private:
    QString profilesPath() const;

    QString m_configurationFolder;
    Values m_leftAlone;
    QStringList m_unchangeable;
};

} // namespace orlune::platform
