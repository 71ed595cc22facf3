#include "Shared/HelperProtocol/HelperFrame.h"
#include "Shared/HelperProtocol/HelperMessages.h"
#include "Shared/HelperProtocol/PeerFile.h"
#include "Tests/Support/Testing.h"

namespace orlune::test {

namespace {

TEST(HelperProtocol, RequestsDecodeStrictlyAndRoundTrip)
{
    HelperRequest request(HelperOperation::scheduleWake, u"sleepUntilReset"_s);
    request.dateValue = 1767225600.25;
    request.requestID = QUuid::createUuid();
    const QByteArray encoded = request.encode();
    EXPECT_TRUE(encoded.contains(HelperUuid::text(request.id).toLatin1()));
    EXPECT_FALSE(encoded.contains("boolValue"));
    EXPECT_EQ(HelperRequest::decode(encoded), request);

    const QByteArray id = HelperUuid::text(QUuid::createUuid()).toLower().toLatin1();
    const auto decoded = [&](const QByteArray &members) {
        return HelperRequest::decode(R"({"id":")" + id + R"(",)" + members + "}");
    };
    EXPECT_EQ(decoded(R"("operation":"restoreModule","componentID":"x","boolValue":null,"extra":1)")->operation,
              HelperOperation::restoreComponentLegacy);
    EXPECT_EQ(decoded(R"("operation":"fanPercent","componentID":"","intValue":50.0)")->intValue, 50);
    for (const QByteArray &bad :
         {QByteArray(R"("operation":"ping")"), QByteArray(R"("operation":"Ping","componentID":"")"),
          QByteArray(R"("operation":"lowPowerMode","componentID":"","boolValue":1)"),
          QByteArray(R"("operation":"fanPercent","componentID":"","intValue":50.5)"),
          QByteArray(R"("operation":"requestStatus","componentID":"","requestID":"nope")"),
          QByteArray(R"("operation":"scheduleWake","componentID":"","dateValue":"soon")")})
        EXPECT_EQ(decoded(bad), std::nullopt) << QString::fromUtf8(bad);
    EXPECT_EQ(HelperOperations::rawValue(*HelperOperations::fromRawValue(u"restoreModule"_s)), u"restoreModule"_s);
    EXPECT_EQ(HelperOperations::all.size(), 16u);
}

TEST(HelperProtocol, RepliesAlwaysCarryTheirDetailsAsTextObjects)
{
    const HelperReply empty = HelperReply::failure(QUuid::createUuid(), u"No."_s);
    EXPECT_TRUE(empty.encode().contains(R"("details":{})"));
    EXPECT_EQ(HelperReply::decode(empty.encode()), empty);
    const HelperReply full{QUuid::createUuid(), true, u"Fan control set to 30%."_s, {{u"exact"_s, u"yes"_s}}};
    EXPECT_EQ(HelperReply::decode(full.encode()), full);
    EXPECT_EQ(HelperReply::decode(R"({"id":")" + HelperUuid::text(full.id).toLatin1()
                                  + R"(","ok":true,"message":"m","details":{"n":1}})"),
              std::nullopt);
}

TEST(HelperProtocol, ScopesNameTheSettingsThatASessionRestoreTouches)
{
    using namespace HelperRestoreScopes;
    EXPECT_EQ(scope(u"touchIDUnlock.system.v1"_s), HelperRestoreScope::sessionComponents);
    EXPECT_EQ(scope(u"touchIDUnlock"_s), HelperRestoreScope::sessionComponents);
    EXPECT_EQ(scope(u"restoreAll"_s), std::nullopt);
    EXPECT_EQ(operations(HelperRestoreScope::persistentComponents),
              (QList{HelperOperation::suppressWakeSources, HelperOperation::bootOnLidOpen,
                     HelperOperation::autoRestartAfterPowerLoss}));
    EXPECT_TRUE(HelperRequestStates::needsRecovery(HelperRequestState::interruptedUnknown));
    EXPECT_FALSE(HelperRequestStates::isTerminal(HelperRequestState::running));
}

TEST(HelperProtocol, FramesAreCutFromAStreamAndOversizedOnesRefused)
{
    HelperFrame::Reader reader;
    const QByteArray stream = HelperFrame::encode("one") + HelperFrame::encode("two");
    QByteArray payload;
    reader.append(stream.first(5));
    EXPECT_EQ(reader.next(payload), HelperFrame::Reader::State::needMore);
    constexpr qsizetype wholeFrame = HelperFrame::headerSize + HelperFrame::maximumPayload;
    EXPECT_EQ(reader.room(), wholeFrame - 5);
    reader.append(stream.sliced(5));
    ASSERT_EQ(reader.next(payload), HelperFrame::Reader::State::frame);
    EXPECT_EQ(payload, "one");
    ASSERT_EQ(reader.next(payload), HelperFrame::Reader::State::frame);
    EXPECT_EQ(payload, "two");
    EXPECT_EQ(reader.room(), wholeFrame);
    reader.append(QByteArray::fromHex("00010001"));
    EXPECT_EQ(reader.next(payload), HelperFrame::Reader::State::oversized);
}

TEST(HelperProtocol, PeerFilesNameTheApplicationAndOptionallyTheWatchdog)
{
    const QString app(64, u'A');
    EXPECT_EQ(PeerFile::parse(u"app="_s + app)->app, app.toLower());
    const auto spaced = PeerFile::parse(u"# app=ignored\r\n  app = "_s + QString(40, u'c') + u" \r\nwatchdog="_s
                                        + QString(39, u'd') + u"\r\nuser=501\r\nappSize=-1\r\nwatchdogSize=7\r\n"_s);
    ASSERT_TRUE(spaced);
    EXPECT_EQ(spaced->app, QString(40, u'c'));
    EXPECT_EQ(spaced->watchdog, std::nullopt);
    EXPECT_EQ(spaced->user, 501u);
    EXPECT_EQ(spaced->appSize, std::nullopt);
    EXPECT_EQ(spaced->watchdogSize, 7);
    EXPECT_EQ(PeerFile::parse(u"app="_s + app + u"\napp=short\n"_s), std::nullopt);
    EXPECT_EQ(PeerFile::parse(u"# app="_s + app), std::nullopt);
    const PeerFile written{QString(64, u'e'), QString(64, u'f'), 1000, qint64(5) << 32, 4096};
    EXPECT_EQ(PeerFile::parse(QString::fromUtf8(written.format())), written);
}

} // namespace

} // namespace orlune::test
