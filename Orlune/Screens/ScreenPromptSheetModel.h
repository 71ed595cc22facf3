#pragma once

#include "Orlune/Screens/CustomScreen.h"
#include "Shared/Foundation/Clock.h"

#include <QObject>

#include <functional>
#include <optional>

namespace orlune {

class CustomScreenStore;

/// The sheet in which the user describes a screen and copies the prompt for their agent. It keeps one id while it
/// is open, so the prompt stays the same while the user types, and gives the agent an empty folder to write into.
class ScreenPromptSheetModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString caption READ caption CONSTANT)
    Q_PROPERTY(QString placeholder READ placeholder CONSTANT)
    Q_PROPERTY(QString request READ request WRITE setRequest NOTIFY changed)
    Q_PROPERTY(QString prompt READ prompt NOTIFY changed)
    Q_PROPERTY(QString copyLabel READ copyLabel NOTIFY changed)
    Q_PROPERTY(QString lastError READ lastError NOTIFY changed)
    Q_PROPERTY(QString description READ descriptionText CONSTANT)
    Q_PROPERTY(QString folderNote READ folderNoteText CONSTANT)
    Q_PROPERTY(QString runtimeNote READ runtimeNoteText CONSTANT)
public:
    static inline const QString description =
        QStringLiteral("Describe the screen you want. Your coding agent builds a complete local screen app; Orlune "
                       "adds it to the navigation when it is ready.");
    static inline const QString folderNote =
        QStringLiteral("Your agent may ask once to read Orlune’s Screens folder. Allow it, then let it write "
                       "screen.json, Screen.cpp and Screen.dylib.");
    static inline const QString runtimeNote =
        QStringLiteral("The screen runs as native Qt Quick inside Orlune. It can use C++ and public APIs, but it has "
                       "no automatic permission to components or settings.");

    struct Hooks {
        std::function<void(const QString &)> putOnPasteboard;
        /// While the tour explains the sheet, copying does nothing and the field takes no focus.
        std::function<bool()> tourShown = [] { return false; };
    };

    /// For `screen`, or for a new screen when there is none.
    ScreenPromptSheetModel(CustomScreenStore &store, Clock &clock, std::optional<CustomScreen> screen, Hooks hooks);
    ~ScreenPromptSheetModel() override;

    static QString descriptionText() { return description; }
    static QString folderNoteText() { return folderNote; }
    static QString runtimeNoteText() { return runtimeNote; }
    QString title() const;
    QString caption() const;
    QString placeholder() const;
    const QString &request() const { return m_request; }
    void setRequest(const QString &request);
    QString prompt() const;
    QString copyLabel() const;
    QString lastError() const;
    const QUuid &promptID() const { return m_promptID; }

    /// Whether the request field takes the keyboard focus when the sheet appears.
    Q_INVOKABLE bool takesFocus() const { return !m_hooks.tourShown(); }
    /// Creates the screen's folder, for the agent to write into.
    Q_INVOKABLE void appeared();
    /// Removes that folder again if nothing was written into it.
    Q_INVOKABLE void disappeared();
    /// Puts the prompt on the pasteboard; the button says "Copied" until 2 s after the last copy.
    Q_INVOKABLE void copy();

signals:
    void changed();

private:
    CustomScreenStore &m_store;
    Clock &m_clock;
    std::optional<CustomScreen> m_screen;
    Hooks m_hooks;
    QUuid m_promptID;
    QString m_request;
    bool m_copied = false;
    Timer m_copyReset;
    QMetaObject::Connection m_storeChanged;
};

} // namespace orlune
