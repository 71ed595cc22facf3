#pragma once

#include "Platform/Power/PowerAssertions.h"

#include <QString>

#include <optional>

namespace orlune {

/// One named power assertion of a component, held from `acquire` until `release`, the end of its owner, or the
/// system letting go of it for good; then it is no longer held, and the next `acquire` asks again.
class HeldAssertion {
public:
    HeldAssertion(platform::PowerAssertions &assertions, platform::PowerAssertions::Kind kind, QString name);
    ~HeldAssertion();
    HeldAssertion(const HeldAssertion &) = delete;
    HeldAssertion &operator=(const HeldAssertion &) = delete;

    bool isHeld() const { return m_id != 0; }
    platform::PowerAssertions::Id id() const { return m_id; }

    /// Nothing when it is held afterwards, else the return code of the failed creation.
    std::optional<int> acquire();
    void release();

private:
    platform::PowerAssertions &m_assertions;
    platform::PowerAssertions::Kind m_kind;
    QString m_name;
    platform::PowerAssertions::Id m_id = 0;
    QMetaObject::Connection m_lost;
};

} // namespace orlune
