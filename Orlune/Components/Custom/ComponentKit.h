#pragma once

#include "Platform/Words.h"
#include "Shared/Foundation/Bundle.h"
#include "Shared/Foundation/Result.h"

#include <QString>

#include <optional>

namespace orlune {

/// The author kit beside the custom components: documents for people and agents, the SDK, a launcher for the checker
/// inside the bundle, and the starter components. Installed whole at launch when its version changed; failures are
/// logged and leave it to be tried again at the next launch.
class ComponentKit {
public:
    static constexpr QStringView version = u"4";
    static constexpr std::array<QStringView, 3> documents{u"README.txt", u"AGENTS.md", u"CLAUDE.md"};
    /// The SDK's texts that speak of the machine.
    static constexpr std::array<QStringView, 2> sdkDocuments{u"reference.md", u"template/component.json"};

    /// `kitDirectory` is Components in the support directory, which holds the components folder. The documents, the
    /// SDK's texts and the starters are written in the platform's `words`; from then on the starters are the user's
    /// own.
    ComponentKit(QString kitDirectory, Bundle bundle, platform::Words words = {});

    void installIfNeeded();
    /// What the version file holds once the kit is installed: its version and, where the platform's words are not a
    /// Mac's, which words it was written in, so that a kit written in other words is written again.
    QString installedVersionText() const;

    /// bin/orlune-component, which runs the bundle's checker with the caller's arguments.
    bool installLauncher();
    /// Copies the documents that differ from the bundle's, keeping the first backup of each for the old version.
    bool refreshDocuments(const QString &bundleKit, const std::optional<QString> &previousVersion);
    /// Starters that are missing come back; one that the user changed is never touched.
    void seedStarterComponents();

    /// The shell text of the launcher, or nothing for a path that it could not name safely.
    static std::optional<QString> launcherScript(const QString &helperPath);
    /// A folder-safe label for the version that a refresh replaces.
    static QString docsBackupLabel(const std::optional<QString> &previousVersion);

private:
    QString componentsDirectory() const { return m_kit + QStringLiteral("/components"); }
    QString bundleKit() const { return m_bundle.resources() + QStringLiteral("/ComponentsKit"); }
    std::optional<QString> installedVersion() const;
    /// A document of the bundle's as this platform words it.
    std::optional<QByteArray> said(const std::optional<QByteArray> &document) const;
    /// Rewrites a starter's manifest, or a document of the SDK, in the platform's words.
    Result<> sayInPlatformWords(const QString &file) const;
    /// The checker that the installed launcher runs, when it still names one that is there.
    bool launcherFindsItsChecker() const;
    bool replaceSdk();

    QString m_kit;
    Bundle m_bundle;
    platform::Words m_words;
};

} // namespace orlune
