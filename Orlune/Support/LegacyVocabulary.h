#pragma once

#include <QString>

namespace orlune {

class UserDefaults;

/// Earlier releases called components "modules". What they stored is carried forward at every start: nothing under a
/// new name is ever overwritten, nothing is deleted but an empty folder, and whatever fails is tried again next time.
namespace LegacyVocabulary {

void migratePreferences(UserDefaults &defaults);
void migrateStorage(const QString &supportDirectory);

} // namespace LegacyVocabulary

} // namespace orlune
