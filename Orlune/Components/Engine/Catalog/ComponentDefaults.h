#pragma once

#include <QJsonObject>
#include <QString>

namespace orlune {

class UserDefaults;

/// The default of every tunable option of the built-in components. An option is a user default named after its
/// component and itself ("batteryBudget.percent"), read whenever it is used.
namespace ComponentDefaults {

/// The component's options with their defaults; empty for a component without options and for any other id.
QJsonObject keys(const QString &componentID);

/// Whether a stored option differs from its default, also in its type. A key that was never stored does not.
bool isModified(const QString &componentID, const UserDefaults &defaults);

/// Stores every default, so that all the component's keys are present afterwards.
void restore(const QString &componentID, UserDefaults &defaults);

} // namespace ComponentDefaults

} // namespace orlune
