#pragma once

#include <QString>

/// The texts that the user pastes into a coding agent to have a component written, changed or repaired.
namespace orlune::ComponentPrompts {

/// Fixed text for people and agents, whatever the actual support directory.
QString componentsFolderLocation();

QString newComponent();
QString edit(const QString &componentID);
/// For a folder that did not load, by its name.
QString fix(const QString &folderName);

} // namespace orlune::ComponentPrompts
