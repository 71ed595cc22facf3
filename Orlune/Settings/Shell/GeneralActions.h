#pragma once

#include "Shared/Foundation/Clock.h"

#include <QObject>
#include <QString>

#include <functional>
#include <vector>

namespace orlune {

/// What the General and About panes do beyond the settings they bind to: copy the log, delete the application.
class GeneralActions : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject *appState READ appState CONSTANT)
    Q_PROPERTY(bool copiedDiagnostics READ copiedDiagnostics NOTIFY copiedChanged)
    Q_PROPERTY(bool deleting READ deleting NOTIFY deleteChanged)
    Q_PROPERTY(QString deleteError READ deleteError NOTIFY deleteChanged)
    Q_PROPERTY(QString version READ version CONSTANT)
public:
    /// Ends the application when it succeeds; otherwise hands back the sentence that says what stopped it.
    using Uninstaller = std::function<void(std::function<void(QString failure)> failed)>;

    /// `appState` is the object whose launchAtLogin and lowBatteryGuard the panes switch.
    GeneralActions(Clock &clock, QObject &appState, Uninstaller uninstaller, QObject *parent = nullptr);

    QObject *appState() const { return &m_appState; }
    bool copiedDiagnostics() const { return m_copied; }
    bool deleting() const { return m_deleting; }
    QString deleteError() const { return m_deleteError; }
    QString version() const;

    /// The log as it stands, or "no diagnostics yet", on the clipboard; the button says "Copied" for 1.6 s.
    Q_INVOKABLE void copyDiagnostics();
    Q_INVOKABLE void deleteEverything();

    /// The text that a press of Copy puts on the clipboard.
    static QString diagnosticsText();

signals:
    void copiedChanged();
    void deleteChanged();

private:
    Clock &m_clock;
    QObject &m_appState;
    Uninstaller m_uninstaller;
    bool m_copied = false;
    std::vector<Timer> m_copyResets;
    bool m_deleting = false;
    QString m_deleteError;
};

} // namespace orlune
