#include "Orlune/Settings/Shell/GeneralActions.h"

#include "Orlune/Support/Diagnostics.h"
#include "Shared/Foundation/Bundle.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QStringDecoder>

using namespace Qt::StringLiterals;

namespace orlune {

GeneralActions::GeneralActions(Clock &clock, QObject &appState, Uninstaller uninstaller, QObject *parent)
    : QObject(parent)
    , m_clock(clock)
    , m_appState(appState)
    , m_uninstaller(std::move(uninstaller))
{
}

QString GeneralActions::version() const
{
    return Bundle::version();
}

QString GeneralActions::diagnosticsText()
{
    QFile log(Diagnostics::logPath());
    if (!log.open(QIODevice::ReadOnly))
        return u"no diagnostics yet"_s;
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(log.readAll());
    return utf8.hasError() ? u"no diagnostics yet"_s : text;
}

void GeneralActions::copyDiagnostics()
{
    if (auto *clipboard = QGuiApplication::clipboard())
        clipboard->setText(diagnosticsText());
    // Each press schedules its own reset and none cancels another, so "Copied" lasts 1.6 s from the first press.
    m_copied = true;
    emit copiedChanged();
    m_copyResets.push_back(m_clock.after(Seconds(1.6), [this] {
        m_copied = false;
        emit copiedChanged();
    }));
}

void GeneralActions::deleteEverything()
{
    m_deleting = true;
    m_deleteError.clear();
    emit deleteChanged();
    const auto failed = [this](const QString &failure) {
        m_deleting = false;
        m_deleteError = failure;
        emit deleteChanged();
    };
    if (!m_uninstaller)
        return failed(u"Orlune could not delete itself: this build has no uninstaller."_s);
    m_uninstaller(failed);
}

} // namespace orlune
