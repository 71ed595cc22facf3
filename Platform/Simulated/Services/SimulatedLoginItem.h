#pragma once

#include "Platform/Services/LoginItemService.h"

namespace orlune::platform {

class SimulatedMac;

class SimulatedLoginItem final : public LoginItemService {
public:
    explicit SimulatedLoginItem(SimulatedMac &mac) : m_mac(mac) { }

    Status status() const override;
    Result<> registerItem() override;
    Result<> unregisterItem() override;

private:
    Result<> change(const QString &call, const QString &newStatus);

    SimulatedMac &m_mac;
};

} // namespace orlune::platform
