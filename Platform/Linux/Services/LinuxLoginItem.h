#pragma once

#include "Platform/Services/LoginItemService.h"

namespace orlune::platform {

/// An entry in the desktop's autostart folder.
class LinuxLoginItem final : public LoginItemService {
public:
    explicit LinuxLoginItem(QString executable) : m_executable(std::move(executable)) { }

    Status status() const override;
    Result<> registerItem() override;
    Result<> unregisterItem() override;

private:
    QString m_executable;
};

} // namespace orlune::platform
