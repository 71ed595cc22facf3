#include "Orlune/Support/LegacyVocabulary.h"
#include "Orlune/Support/SupportPaths.h"
#include "Orlune/Support/UserDefaults.h"
#include "Tests/Support/Testing.h"

#include <QDir>

namespace orlune::test {

namespace {

TEST(LegacyVocabulary, OldKeysAreCopiedUnderTheirNewNamesAndNeverOverwriteThem)
{
    UserDefaults defaults(homePath(u"defaults.json"_s));
    defaults.set(u"enabledModules"_s, QJsonArray{u"old"_s});
    defaults.set(u"enabledComponents"_s, QJsonArray{u"new"_s});
    defaults.set(u"moduleValues"_s, QJsonObject{{u"a"_s, 1}});
    LegacyVocabulary::migratePreferences(defaults);
    EXPECT_EQ(defaults.value(u"enabledComponents"_s), QJsonArray{u"new"_s});
    EXPECT_EQ(defaults.value(u"componentValues"_s), (QJsonObject{{u"a"_s, 1}}));
    EXPECT_TRUE(defaults.contains(u"enabledModules"_s));
    EXPECT_TRUE(defaults.contains(u"moduleValues"_s));
    EXPECT_FALSE(defaults.contains(u"savedComponents"_s));
}

TEST(LegacyVocabulary, OldFoldersAreMergedAndWhatHasANamesakeStaysBehind)
{
    const QString base = SupportPaths::baseDirectory();
    writeFile(base + u"/Modules/modules/clash/module.json"_s, "old");
    writeFile(base + u"/Modules/modules/moved/module.json"_s, "moved");
    writeFile(base + u"/Modules/notes.txt"_s, "notes");
    writeFile(base + u"/Components/components/clash/component.json"_s, "new");
    writeFile(base + u"/Components/components/both/module.json"_s, "old manifest");
    writeFile(base + u"/Components/components/both/component.json"_s, "new manifest");
    writeFile(base + u"/Components/components/plain"_s, "a file");

    LegacyVocabulary::migrateStorage(base);
    EXPECT_EQ(readFile(base + u"/Components/notes.txt"_s), "notes");
    EXPECT_EQ(readFile(base + u"/Components/components/moved/component.json"_s), "moved");
    EXPECT_EQ(readFile(base + u"/Components/components/clash/component.json"_s), "new");
    // The old "modules" folder came along with "Modules", and keeps what had a namesake.
    EXPECT_EQ(readFile(base + u"/Components/modules/clash/module.json"_s), "old") << "nothing is deleted";
    EXPECT_FALSE(QFileInfo::exists(base + u"/Modules"_s));
    EXPECT_EQ(readFile(base + u"/Components/components/both/module.json"_s), "old manifest");
    EXPECT_EQ(readFile(base + u"/Components/components/both/component.json"_s), "new manifest");
    EXPECT_EQ(readFile(base + u"/Components/components/plain"_s), "a file");

    // Once the namesake is gone, the next start finishes the move and removes the emptied old folders.
    QDir(base + u"/Components/components/clash"_s).removeRecursively();
    LegacyVocabulary::migrateStorage(base);
    EXPECT_EQ(readFile(base + u"/Components/components/clash/component.json"_s), "old");
    EXPECT_FALSE(QFileInfo::exists(base + u"/Components/modules"_s));
}

} // namespace

} // namespace orlune::test
