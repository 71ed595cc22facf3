#include "Orlune/App/ManualAgentInstaller.h"

#include "Orlune/HelperClient/HelperInstallScript.h"
#include "Orlune/Support/Diagnostics.h"
#include "Platform/Services/ServiceManager.h"
#include "Shared/Foundation/Files.h"
#include "Shared/Foundation/Text.h"
#include "Shared/Foundation/UserFolders.h"
#include "Shared/HelperProtocol/HelperService.h"

#include <QFileInfo>

namespace orlune {

namespace {

constexpr qint64 largestExecutable = qint64(256) * 1024 * 1024;

} // namespace

ManualAgentInstaller::ManualAgentInstaller(platform::ServiceManager &services, Bundle bundle)
    : m_services(services)
    , m_bundle(std::move(bundle))
{
}

QString ManualAgentInstaller::supportDirectory()
{
    return UserFolders::support();
}

QString ManualAgentInstaller::installedWatchdogPath()
{
    return supportDirectory() + u"/OrluneWatchdog"_s;
}

QString ManualAgentInstaller::launchAgentPath() const
{
    return m_services.agentDefinitionPath();
}

QByteArray ManualAgentInstaller::definition(bool systemdUnit, const QString &watchdog)
{
    if (systemdUnit)
        return (u"[Unit]\n"
                "Description=Orlune watchdog: restores the settings of a session whose application died\n"
                "\n"
                "[Service]\n"
                "ExecStart="_s
                + HelperInstallScript::systemdExecutable(watchdog)
                + u"\n"
                  "Restart=on-failure\n"
                  "RestartSec=10\n"
                  "\n"
                  "[Install]\n"
                  "WantedBy=default.target\n"_s)
            .toUtf8();
    return (u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<plist version=\"1.0\">\n"
            "<dict>\n"
            "\t<key>KeepAlive</key>\n"
            "\t<dict>\n"
            "\t\t<key>SuccessfulExit</key>\n"
            "\t\t<false/>\n"
            "\t</dict>\n"
            "\t<key>Label</key>\n"
            "\t<string>"_s
            + HelperService::agentLabel
            + u"</string>\n"
              "\t<key>ProcessType</key>\n"
              "\t<string>Background</string>\n"
              "\t<key>ProgramArguments</key>\n"
              "\t<array>\n"
              "\t\t<string>"_s
            + watchdog.toHtmlEscaped()
            + u"</string>\n"
              "\t</array>\n"
              "\t<key>RunAtLoad</key>\n"
              "\t<true/>\n"
              "\t<key>ThrottleInterval</key>\n"
              "\t<integer>10</integer>\n"
              "</dict>\n"
              "</plist>\n"_s)
        .toUtf8();
}

bool ManualAgentInstaller::installIfNeeded()
{
    const auto source = Files::read(m_bundle.watchdog(), largestExecutable);
    if (!source || source->isEmpty()) {
        Diagnostics::log(u"manual login agent: watchdog executable missing"_s);
        return false;
    }
    if (const auto made = Files::createDirectory(supportDirectory(), Files::privateDirectory); !made) {
        Diagnostics::log(u"manual login agent: could not install watchdog: "_s + made.error().description());
        return false;
    }
    const auto installed = Files::read(installedWatchdogPath(), largestExecutable);
    if (!installed || *installed != *source) {
        // Written beside the old copy with its mode already set and renamed over it, so that an interruption leaves
        // a working watchdog, old or new.
        if (const auto wrote = Files::writeAtomically(installedWatchdogPath(), *source, Files::executableFile);
            !wrote) {
            Diagnostics::log(u"manual login agent: could not install watchdog: "_s + wrote.error().description());
            return false;
        }
    }
    const QString definitionPath = launchAgentPath();
    const auto folder = Files::createDirectory(QFileInfo(definitionPath).absolutePath());
    const auto wrote = folder
        ? Files::writeAtomically(
            definitionPath,
            definition(m_services.definitionFormat() == platform::ServiceManager::DefinitionFormat::systemdUnit,
                       installedWatchdogPath()))
        : folder;
    if (!wrote) {
        Diagnostics::log(u"manual login agent: could not write plist: "_s + wrote.error().description());
        return false;
    }
    m_services.loadAgent();
    const bool loaded = isLoaded();
    Diagnostics::log(u"manual login agent: "_s + (loaded ? u"loaded"_s : u"not loaded"_s) + u" at "_s + definitionPath);
    return loaded;
}

bool ManualAgentInstaller::isLoaded()
{
    return m_services.isAgentLoaded();
}

void ManualAgentInstaller::kickstart()
{
    m_services.kickstartAgent();
}

void ManualAgentInstaller::remove()
{
    m_services.unloadAgent();
    (void)Files::remove(launchAgentPath());
    (void)Files::remove(installedWatchdogPath());
}

} // namespace orlune
