#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

namespace orlune {

/// What the permission gate asks of the component engine once a permission has been granted.
class PermissionGatedEngine {
public:
    virtual ~PermissionGatedEngine() = default;

    virtual QCoro::Task<> enableAfterPermissionGrant(QString componentID) = 0;
    virtual bool isEnabled(const QString &componentID) const = 0;
    virtual std::optional<QString> enablementReason(const QString &componentID) const = 0;
    /// A component that this machine cannot run needs no permission set up.
    virtual bool isUnsupported(const QString &componentID) const = 0;
};

} // namespace orlune
