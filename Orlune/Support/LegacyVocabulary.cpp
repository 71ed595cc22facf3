#include "Orlune/Support/LegacyVocabulary.h"

#include "Orlune/Support/UserDefaults.h"
#include "Shared/Foundation/Text.h"

#include <QDir>

#include <array>
#include <cstdio>
#include <fcntl.h>

namespace orlune::LegacyVocabulary {

namespace {

struct Renaming {
    QLatin1StringView from;
    QLatin1StringView to;
};

constexpr std::array defaultsKeys{
    Renaming{"enabledModules"_L1, "enabledComponents"_L1},
    Renaming{"enabledModuleIDs"_L1, "enabledComponentIDs"_L1},
    Renaming{"moduleValues"_L1, "componentValues"_L1},
    Renaming{"protectedModuleLeases.v1"_L1, "protectedComponentLeases.v1"_L1},
    Renaming{"savedModules"_L1, "savedComponents"_L1},
};

constexpr std::array folders{
    Renaming{"Modules"_L1, "Components"_L1},
    Renaming{"Components/modules"_L1, "Components/components"_L1},
    Renaming{"Modules/modules"_L1, "Components/components"_L1},
};

constexpr QDir::Filters everyEntry = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;

// The kernel refuses the move when the name is taken, so data under a new name always wins, even in a race.
void moveUnlessTaken(const QString &from, const QString &to)
{
    ::renameat2(AT_FDCWD, QFile::encodeName(from).constData(), AT_FDCWD, QFile::encodeName(to).constData(),
                RENAME_NOREPLACE);
}

void merge(const QDir &from, const QDir &into)
{
    if (!from.exists())
        return;
    QDir().mkpath(into.path());
    for (const QString &name : from.entryList(everyEntry))
        moveUnlessTaken(from.filePath(name), into.filePath(name));
    QDir().rmdir(from.path());
}

} // namespace

void migratePreferences(UserDefaults &defaults)
{
    for (const auto &[from, to] : defaultsKeys) {
        if (!defaults.contains(to) && defaults.contains(from))
            defaults.set(to, defaults.value(from));
    }
}

void migrateStorage(const QString &supportDirectory)
{
    const QDir base(supportDirectory);
    for (const auto &[from, to] : folders)
        merge(base.filePath(from), base.filePath(to));

    const QDir components(base.filePath(u"Components/components"_s));
    for (const QFileInfo &folder :
         components.entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks))
        moveUnlessTaken(folder.filePath() + u"/module.json"_s, folder.filePath() + u"/component.json"_s);
}

} // namespace orlune::LegacyVocabulary
