#pragma once

#include "Platform/Linux/Power/DesktopLidSetting.h"

namespace orlune::platform {

/// The lid action of each of powerdevil's profiles (on the charger, on battery, on low battery, and an activity's
/// own), in its profiles file, which it reads again when asked. Plasma 5; Plasma 6 keeps them elsewhere.
class KdeLidSetting final : public DesktopLidSetting {
public:
    /// The profiles file lies in the folder, the user's desktop configuration unless a test says otherwise.
    explicit KdeLidSetting(QString configurationFolder = {});

    QString desktop() const override { return QStringLiteral("KDE"); }
    QString powerManager() const override { return QStringLiteral("org.kde.Solid.PowerManagement"); }
    std::optional<Values> read() override;
    Values withLidLeftAlone(const Values &current) const override;
    bool write(const Values &values) override;

private:
    QString profilesPath() const;

    QString m_configurationFolder;
};

} // namespace orlune::platform
