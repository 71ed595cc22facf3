#pragma once

#include "Orlune/Screens/CustomScreen.h"
#include "Shared/Foundation/Clock.h"
#include "Shared/Foundation/Files.h"
#include "Shared/Foundation/Result.h"

#include <QHash>
#include <QMap>
#include <QObject>

#include <optional>

namespace orlune {

/// The custom screens on disk: one folder each under Screens/screens in the support directory. The user's agent
/// writes those folders, so the store polls them and reloads within about 1.5 s of a change; the editor saves and
/// the screen page removes through it. For the main thread.
class CustomScreenStore : public QObject {
    Q_OBJECT
public:
    static constexpr qsizetype maxScreens = 8;

    /// Reads nothing until started.
    CustomScreenStore(const QString &supportDirectory, Clock &clock);
    ~CustomScreenStore() override;

    /// Sorted by title, the way a file browser sorts; never more than eight.
    const QList<CustomScreen> &screens() const { return m_screens; }
    /// Folder name to the sentence that says why it did not load.
    const QMap<QString, QStringList> &errors() const { return m_errors; }
    const std::optional<QString> &lastError() const { return m_lastError; }

    QString baseDirectory() const { return m_baseDirectory; }
    QString screensFolder() const { return m_screenRoot; }
    /// The screen's own folder: the one it was read from, else the one named after its id.
    QString folderPath(const QUuid &id) const;
    QString filePath(const QUuid &id) const;
    /// The compiled library of a screen, or nothing for a native screen or a library name that leaves the folder.
    std::optional<QString> libraryPath(const CustomScreen &screen) const;

    std::optional<CustomScreen> screen(const QUuid &id) const;
    /// By settings tab; nothing for a tab that is no screen tab or names no loaded screen.
    std::optional<CustomScreen> screen(const QString &tab) const;
    bool canCreateAnother() const { return m_screens.size() < maxScreens; }

    /// Loads once and polls from then on.
    void start();

    Result<std::monostate, CustomScreenError> save(const CustomScreen &screen);
    /// A failure shows only in `lastError()`.
    void remove(const QUuid &id);

    /// Trims and cuts the texts and drops what is over the limits; ids, kinds and order stay.
    static CustomScreen normalized(CustomScreen screen);
    /// The first rule that a normalized screen breaks against the others, as the sentence for the user.
    static std::optional<QString> validationProblem(const CustomScreen &screen, const QList<CustomScreen> &screens);
    /// Whether the library and class of a compiled part are safe to hand to the loader.
    static std::optional<QString> compiledPartProblem(const CustomScreenSwift &swift);

    /// Names, times and sizes one level inside each screen folder; contents are never read.
    QString currentFingerprint() const;

signals:
    /// Anything that the store publishes changed.
    void changed();

private:
    void load();
    void migrateLegacyFile(QList<CustomScreen> &screens);
    Result<std::monostate, FileError> write(const CustomScreen &screen);
    void startWatching();

    QString m_baseDirectory;
    QString m_screenRoot;
    Clock &m_clock;
    QList<CustomScreen> m_screens;
    /// Screen id to the folder it lives in, for those not named after their id.
    QHash<QUuid, QString> m_folders;
    QMap<QString, QStringList> m_errors;
    std::optional<QString> m_lastError;
    QString m_fingerprint;
    Timer m_watchTimer;
};

} // namespace orlune
