#pragma once

#include "Platform/Linux/Power/DesktopLidSetting.h"

namespace orlune::platform {

/// xfce4-power-manager's, in its settings store: while it lets the login manager handle the lid switch it ignores
/// the lid, and it watches the setting, so a change needs no restart. It acts on a lid that closes, not on one that
/// is closed already.
class XfceLidSetting final : public DesktopLidSetting {
public:
    QString desktop() const override { return QStringLiteral("Xfce"); }
    QString powerManager() const override { return QStringLiteral("org.xfce.PowerManager"); }
    QString settingsNamed() const override { return QStringLiteral("xfce4-power-manager's logind-handle-lid-switch"); }
    std::optional<Values> read() override;
    Values withLidLeftAlone(const Values &current) const override;
    bool write(const Values &values) override;
    std::optional<LidAction> actionForAClosedLid(bool onBattery) override;
};

} // namespace orlune::platform
