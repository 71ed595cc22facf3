#include "Tests/OrluneHelper/HelperFixture.h"

#include "Shared/Foundation/Bundle.h"
#include "Shared/HelperProtocol/HelperService.h"
#include "Tests/Support/Testing.h"

#include <QCryptographicHash>

namespace orlune::test {

HelperFixture::HelperFixture()
{
    writePeerFile(u"app=%1\n"_s.arg(ownHash()).toUtf8());
}

QString HelperFixture::statePath(const QString &name) const
{
    return systemPath(HelperService::stateDirectoryPath) + u'/' + name;
}

QString HelperFixture::socketPath() const
{
    return systemPath(HelperService::socketPath);
}

QString HelperFixture::ownHash()
{
    QFile self(u"/proc/self/exe"_s);
    self.open(QIODevice::ReadOnly);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&self);
    return QString::fromLatin1(hash.result().toHex());
}

void HelperFixture::writePeerFile(const QByteArray &contents)
{
    writeFile(systemPath(HelperService::peerConfigPath), contents, 0644);
}

std::unique_ptr<Program> HelperFixture::startHelper()
{
    auto started = std::make_unique<Program>(Bundle::current().helper());
    Program *program = started.get();
    EXPECT_TRUE(eventually([&] {
        return program->errors().contains(u"listening on orlune.helper"_s) || !program->isRunning();
    })) << program->errors();
    return started;
}

bool HelperFixture::helperLogged(const QString &text)
{
    return helper && helper->errors().contains(text);
}

Result<HelperReply> HelperFixture::perform(const HelperRequest &request, Seconds timeout)
{
    auto connection = HelperConnection::open(socketPath(), timeout);
    if (!connection)
        return connection.error();
    return connection->perform(request, timeout);
}

HelperReply HelperFixture::ok(const HelperRequest &request)
{
    const auto reply = perform(request);
    EXPECT_TRUE(reply) << (reply ? QString() : reply.error().message);
    if (!reply)
        return HelperReply::failure(request.id, reply.error().message);
    EXPECT_EQ(reply->id, request.id);
    EXPECT_TRUE(reply->ok) << HelperOperations::rawValue(request.operation) << ": " << reply->message;
    return *reply;
}

HelperRequest HelperFixture::request(HelperOperation operation, const QString &componentID)
{
    return HelperRequest(operation, componentID);
}

HelperRequest HelperFixture::setting(HelperOperation operation, bool value, const QString &componentID)
{
    HelperRequest made(operation, componentID);
    made.boolValue = value;
    return made;
}

} // namespace orlune::test
