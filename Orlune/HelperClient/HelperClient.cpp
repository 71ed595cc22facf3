#include "Orlune/HelperClient/HelperClient.h"

#include "Orlune/HelperClient/HelperCodeIdentity.h"
#include "Orlune/HelperClient/HelperInstallScript.h"
#include "Orlune/Support/Diagnostics.h"
#include "Platform/Services/ServiceManager.h"
#include "Shared/Foundation/BackgroundThreads.h"
#include "Shared/Foundation/Files.h"
#include "Shared/Foundation/Text.h"
#include "Shared/HelperProtocol/HelperConnection.h"
#include "Shared/HelperProtocol/HelperService.h"
#include "Shared/HelperProtocol/PeerFile.h"

#include <QCoroFuture>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <unistd.h>

namespace orlune {

namespace {

constexpr Seconds pingLimit = 2s;
constexpr Seconds statusLimit = 5s;
/// How long a daemon that the service manager has just started gets to open its socket.
constexpr auto startupLimit = std::chrono::milliseconds(3000);
constexpr auto startupPoll = std::chrono::milliseconds(50);
/// The first protocol version whose helper keeps a journal of request outcomes.
constexpr int journalProtocol = 2;

const QString notInstalledReason = u"the privileged helper is not installed"_s;
const QString approvalReason =
    u"the privileged helper requires approval in System Settings > General > Login Items & Extensions"_s;
const QString timedOutDetail = u"outcome"_s;

QString stateName(HelperClient::InstallState state)
{
    switch (state) {
    case HelperClient::InstallState::installed:
        return u"installed"_s;
    case HelperClient::InstallState::requiresApproval:
        return u"requiresApproval"_s;
    case HelperClient::InstallState::notInstalled:
        return u"notInstalled"_s;
    case HelperClient::InstallState::failed:
        return u"failed"_s;
    }
    return {};
}

/// Opens the socket, having the service manager start the daemon once when nothing listens yet.
Result<HelperConnection> connect(platform::ServiceManager &services, const QString &socketPath, Seconds timeout)
{
    auto connection = HelperConnection::open(socketPath, timeout);
    if (connection || !services.startDaemon())
        return connection;
    const auto deadline = std::chrono::steady_clock::now() + startupLimit;
    while (std::chrono::steady_clock::now() < deadline) {
        QThread::msleep(startupPoll.count());
        connection = HelperConnection::open(socketPath, timeout);
        if (connection)
            break;
    }
    return connection;
}

HelperReply performBlocking(platform::ServiceManager &services, const QString &socketPath, const HelperRequest &request,
                            Seconds timeout)
{
    auto connection = connect(services, socketPath, timeout);
    if (!connection)
        return HelperReply::failure(request.id, connection.error().message);
    auto reply = connection->perform(request, timeout);
    if (!reply) {
        HelperReply failed = HelperReply::failure(request.id, reply.error().message);
        // The request may have been carried out all the same; only the helper's journal can say.
        failed.details.insert(timedOutDetail, u"unknown"_s);
        return failed;
    }
    if (reply->id != request.id)
        return HelperReply::failure(request.id, u"The privileged helper answered another request."_s);
    return *reply;
}

} // namespace

HelperClient::HelperClient(platform::ServiceManager &services, Bundle bundle)
    : m_services(services)
    , m_bundle(std::move(bundle))
{
}

QString HelperClient::socketPath() const
{
    return HelperService::systemPath(m_services.systemRoot(), HelperService::socketPath);
}

QString HelperClient::peerFilePath() const
{
    return HelperService::systemPath(m_services.systemRoot(), HelperService::peerConfigPath);
}

QString HelperClient::installedHelperPath() const
{
    return m_services.systemRoot() + u"/Library/PrivilegedHelperTools/OrluneHelper"_s;
}

QString HelperClient::installStateText() const
{
    if (m_state == InstallState::failed)
        return stateName(m_state) + u"("_s + m_failure + u')';
    return stateName(m_state);
}

void HelperClient::refreshInstallState()
{
    const bool present = QFileInfo(installedHelperPath()).isExecutable() && QFileInfo::exists(peerFilePath())
        && QFileInfo::exists(m_services.daemonDefinitionPath());
    m_state = present ? InstallState::installed : InstallState::notInstalled;
    m_failure.clear();
}

void HelperClient::registerSilentlyIfNeeded()
{
    refreshInstallState();
    if (m_state != InstallState::notInstalled) {
        Diagnostics::log(u"privileged helper: "_s + installStateText());
        return;
    }
    Diagnostics::log(u"privileged helper: local signing uses the explicit one-time administrator setup; skipping "
                     "SMAppService registration"_s);
}

QCoro::Task<HelperReply> HelperClient::performOnce(HelperRequest request, Seconds timeout)
{
    // Named outside the co_await: GCC 12 destroys the temporaries of a co_await expression twice.
    QFuture<HelperReply> reply = QtConcurrent::run(&BackgroundThreads::pool(), performBlocking, std::ref(m_services),
                                                   socketPath(), request, timeout);
    co_return co_await reply;
}

QCoro::Task<HelperReply> HelperClient::perform(HelperRequest request, Seconds timeout)
{
    HelperReply reply = co_await performOnce(request, timeout);
    if (reply.ok || request.operation != HelperOperation::restoreComponent)
        co_return reply;
    // An older helper knows the restore of one component only by its former name.
    HelperRequest legacy(HelperOperation::restoreComponentLegacy, request.componentID);
    legacy.boolValue = request.boolValue;
    legacy.intValue = request.intValue;
    HelperReply legacyReply = co_await performOnce(legacy, timeout);
    co_return legacyReply;
}

QCoro::Task<bool> HelperClient::isReachable()
{
    const HelperRequest ping(HelperOperation::ping);
    const HelperReply reply = co_await performOnce(ping, pingLimit);
    co_return reply.ok;
}

QCoro::Task<HelperClient::Capability> HelperClient::capability(HelperOperation operation)
{
    refreshInstallState();
    if (m_state == InstallState::notInstalled)
        co_return Capability{false, notInstalledReason};
    if (m_state == InstallState::requiresApproval)
        co_return Capability{false, approvalReason};

    const HelperRequest status(HelperOperation::status);
    const HelperReply reply = co_await performOnce(status, statusLimit);
    if (!reply.ok)
        co_return Capability{false,
                             reply.message.isEmpty() ? u"the privileged helper did not answer"_s : reply.message};
    const QString name = HelperOperations::rawValue(operation);
    const int protocol = reply.details.value(u"protocol"_s).toInt();
    if (operation == HelperOperation::requestStatus && protocol < journalProtocol)
        co_return Capability{false, u"the privileged helper is too old to report request outcomes"_s};
    const QString reported = reply.details.value(name);
    if (reported == u"supported"_s)
        co_return Capability{true, reply.message};
    if (reported == u"unsupported"_s)
        co_return Capability{false, reply.details.value(name + u".reason"_s, u"unsupported on this Mac"_s)};
    co_return Capability{false, u"the privileged helper does not report "_s + name};
}

Result<> HelperClient::runAdministrator(const QStringList &arguments)
{
    const platform::CommandResult result = m_services.runAsAdministrator(HelperInstallScript::shell, arguments);
    if (result.succeeded())
        return {};
    return Failure{result.summary()};
}

QCoro::Task<Result<>> HelperClient::installWithAdministratorPrompt()
{
    const QString helperSource = m_bundle.helper();
    if (!QFileInfo(helperSource).isExecutable())
        co_return Failure{u"The privileged helper is missing from Orlune.app at "_s + helperSource + u'.'};
    const auto appHash = HelperCodeIdentity::cdhash(m_bundle.application());
    if (!appHash)
        co_return Failure{u"Orlune could not read its own executable to name it to the helper."_s};

    PeerFile peer;
    peer.app = *appHash;
    peer.watchdog = HelperCodeIdentity::cdhash(m_bundle.watchdog());
    peer.user = ::getuid();
    // So that the helper refuses a program of any other size without reading it.
    peer.appSize = QFileInfo(m_bundle.application()).size();
    if (peer.watchdog)
        peer.watchdogSize = QFileInfo(m_bundle.watchdog()).size();

    QTemporaryDir staging;
    if (!staging.isValid())
        co_return Failure{u"A staging folder for the helper could not be made: "_s + staging.errorString()};
    const auto format = m_services.definitionFormat();
    const auto wrote = [&](const QString &name, const QByteArray &bytes) {
        return bool(Files::writeAtomically(staging.filePath(name), bytes));
    };
    const bool socketActivated = format == platform::ServiceManager::DefinitionFormat::systemdUnit;
    if (!wrote(u"peer"_s, peer.format())
        || !wrote(u"definition"_s, HelperInstallScript::daemonDefinition(format, installedHelperPath()))
        || (socketActivated && !wrote(u"socket"_s, HelperInstallScript::socketDefinition(socketPath(), *peer.user))))
        co_return Failure{u"The helper's installation files could not be written."_s};

    const QStringList arguments = HelperInstallScript::installArguments(
        helperSource, staging.path(), m_services.systemRoot(), m_services.daemonDefinitionPath(), format);
    QFuture<Result<>> running =
        QtConcurrent::run(&BackgroundThreads::pool(), &HelperClient::runAdministrator, this, arguments);
    const Result<> ran = co_await running;
    if (!ran) {
        Diagnostics::log(u"privileged helper: installation failed: "_s + ran.error().message);
        co_return Failure{u"The privileged helper could not be installed: "_s + ran.error().message};
    }
    // The daemon reads who may connect when it starts, so a running one must start again.
    m_services.restartDaemon();
    refreshInstallState();
    Diagnostics::log(u"privileged helper: installed with the administrator prompt"_s);
    const bool reachable = co_await isReachable();
    if (!reachable)
        co_return Failure{u"The helper was installed but did not answer XPC. Check Console for OrluneHelper."_s};
    co_return Result<>{};
}

QCoro::Task<> HelperClient::uninstall()
{
    refreshInstallState();
    co_return;
}

QCoro::Task<Result<>> HelperClient::uninstallWithAdministratorPrompt(bool removeData)
{
    const auto valid = [](const QString &name) {
        return !name.isEmpty()
            && std::ranges::all_of(name, [](QChar c) { return c.isLetterOrNumber() || c == u'.' || c == u'-'; });
    };
    if (!valid(HelperService::daemonPlistName) || !valid(HelperService::daemonLabel))
        co_return Failure{u"The privileged helper names failed validation; nothing was removed."_s};

    m_services.restartDaemon();
    const QStringList arguments = HelperInstallScript::uninstallArguments(
        m_services.systemRoot(), m_services.daemonDefinitionPath(), m_services.definitionFormat(), removeData);
    QFuture<Result<>> running =
        QtConcurrent::run(&BackgroundThreads::pool(), &HelperClient::runAdministrator, this, arguments);
    const Result<> ran = co_await running;
    if (!ran) {
        m_state = InstallState::failed;
        m_failure = ran.error().message;
        co_return ran;
    }
    refreshInstallState();
    co_return Result<>{};
}

} // namespace orlune
