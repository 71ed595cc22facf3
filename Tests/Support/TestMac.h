#pragma once

#include "Platform/Simulated/SimulatedMac.h"

namespace orlune::test {

/// A simulated Mac in the test's home, with what a test does to it. Programs that the test starts run on it too.
class TestMac : public platform::SimulatedMac {
public:
    TestMac();
    ~TestMac() override;

    /// Lays the keys of a JSON object over the state, and announces the change at once.
    void change(const QByteArray &keys);
    void change(const QString &key, const QJsonValue &value);

    /// An empty fault mends the call.
    void setFault(const QString &call, const QString &fault);

    /// What was done to the machine so far, of one kind or of all.
    QList<QJsonObject> effects(const QString &effect = {}) const;

    /// What the power engine holds of the machine now, as the effects tell it: assertions and the lid-close control.
    QStringList heldPowerResources() const;
};

} // namespace orlune::test
