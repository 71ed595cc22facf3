#include "OrluneHelper/Fans/Smc.h"

namespace orlune::helper {

using namespace Qt::StringLiterals;

namespace {

QString kernelStatus(int status)
{
    return u"0x"_s + u"%1"_s.arg(std::uint32_t(status), 8, 16, QChar(u'0')).toUpper();
}

} // namespace

std::uint32_t SmcBuffer::u32(std::size_t offset) const
{
    return std::uint32_t(m_bytes.at(offset)) | std::uint32_t(m_bytes.at(offset + 1)) << 8
        | std::uint32_t(m_bytes.at(offset + 2)) << 16 | std::uint32_t(m_bytes.at(offset + 3)) << 24;
}

void SmcBuffer::setU32(std::uint32_t value, std::size_t offset)
{
    for (std::size_t byte = 0; byte < 4; ++byte)
        m_bytes.at(offset + byte) = std::uint8_t(value >> (8 * byte));
}

void SmcBuffer::setPayload(const std::vector<std::uint8_t> &bytes)
{
    std::copy_n(bytes.begin(), std::min(bytes.size(), payloadSize), m_bytes.begin() + payloadOffset);
}

std::vector<std::uint8_t> SmcBuffer::payload(std::size_t count) const
{
    const auto start = m_bytes.begin() + payloadOffset;
    return {start, start + std::min(count, payloadSize)};
}

FanResult<std::unique_ptr<SmcSession>> SmcSession::open(platform::FanController &controller)
{
    const auto opened = controller.open();
    if (!opened.serviceFound)
        return FanControlError::io(u"AppleSMC is not available on this Mac."_s);
    if (opened.status != 0)
        return FanControlError::io(u"Could not open AppleSMC (kern_return_t "_s + kernelStatus(opened.status)
                                   + u")."_s);
    if (opened.connection == 0)
        return FanControlError::io(u"AppleSMC returned an empty connection."_s);
    return std::unique_ptr<SmcSession>(new SmcSession(controller, opened.connection));
}

void SmcSession::close()
{
    if (const auto connection = std::exchange(m_connection, 0))
        m_controller.close(connection);
}

FanResult<SmcBuffer> SmcSession::call(SmcCommand command, SmcBuffer &request)
{
    if (m_connection == 0)
        return FanControlError::io(u"The AppleSMC connection is closed."_s);
    const int number = int(command);
    request.setByte(std::uint8_t(command), SmcBuffer::commandOffset);
    const auto called = m_controller.call(m_connection, 2, request.bytes());
    if (called.status != 0)
        return FanControlError::io(
            u"SMC command %1 failed (kern_return_t %2)."_s.arg(number).arg(kernelStatus(called.status)));
    if (called.output.size() < 80)
        return FanControlError::io(
            u"SMC command %1 returned %2 bytes; expected 80."_s.arg(number).arg(called.output.size()));
    platform::FanController::Block reply{};
    std::copy_n(called.output.constData(), 80, reinterpret_cast<char *>(reply.data()));
    return SmcBuffer(reply);
}

FanResult<SmcValue> SmcSession::readValue(std::uint32_t key)
{
    SmcBuffer info;
    info.setU32(key, SmcBuffer::keyOffset);
    const auto described = call(SmcCommand::keyInfo, info);
    if (!described)
        return described.error();
    if (auto checked = Smc::checkResult(*described, key); !checked)
        return checked.error();
    const std::uint32_t size = described->u32(SmcBuffer::dataSizeOffset);
    if (size < 1 || size > 32)
        return FanControlError::io(Smc::keyString(key) + u": reported data size %1, expected 1...32."_s.arg(size));
    const std::uint32_t type = described->u32(SmcBuffer::dataTypeOffset);

    SmcBuffer read;
    read.setU32(key, SmcBuffer::keyOffset);
    read.setU32(size, SmcBuffer::dataSizeOffset);
    read.setU32(type, SmcBuffer::dataTypeOffset);
    const auto value = call(SmcCommand::read, read);
    if (!value)
        return value.error();
    if (auto checked = Smc::checkResult(*value, key); !checked)
        return checked.error();
    return SmcValue{size, type, value->payload(size)};
}

FanResult<> SmcSession::writeValue(std::uint32_t key, const std::vector<std::uint8_t> &bytes, std::uint32_t type)
{
    if (bytes.empty() || bytes.size() > 32)
        return FanControlError::io(Smc::keyString(key)
                                   + u": refusing to write %1 bytes; expected 1...32."_s.arg(bytes.size()));
    if (type == 0)
        return FanControlError::io(Smc::keyString(key) + u": no data type was reported; refusing to write it."_s);
    SmcBuffer write;
    write.setU32(key, SmcBuffer::keyOffset);
    write.setU32(std::uint32_t(bytes.size()), SmcBuffer::dataSizeOffset);
    write.setU32(type, SmcBuffer::dataTypeOffset);
    write.setPayload(bytes);
    const auto reply = call(SmcCommand::write, write);
    if (!reply)
        return reply.error();
    return Smc::checkResult(*reply, key);
}

FanResult<> Smc::checkResult(const SmcBuffer &reply, std::uint32_t key)
{
    const std::uint8_t result = reply.byte(SmcBuffer::resultOffset);
    if (result == 0)
        return {};
    if (result == 132)
        return FanControlError::io(keyString(key) + u": SMC result 132 (key not found)."_s);
    return FanControlError::io(keyString(key) + u": SMC result %1."_s.arg(result));
}

QString Smc::keyString(std::uint32_t code)
{
    QString text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const auto byte = char((code >> shift) & 0xFF);
        text += byte >= 0x20 && byte <= 0x7E ? QChar(byte) : QChar(u'?');
    }
    return text;
}

std::optional<std::uint32_t> Smc::fourCC(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    if (bytes.size() != 4)
        return std::nullopt;
    return std::uint32_t(std::uint8_t(bytes[0])) << 24 | std::uint32_t(std::uint8_t(bytes[1])) << 16
        | std::uint32_t(std::uint8_t(bytes[2])) << 8 | std::uint8_t(bytes[3]);
}

std::optional<std::uint32_t> Smc::fanKey(int index, const QString &suffix)
{
    if (index < 0 || index > 9 || suffix.size() != 2)
        return std::nullopt;
    return fourCC(u"F"_s + QString::number(index) + suffix);
}

QString Smc::typeText(std::uint32_t type)
{
    return type == 0 ? u"none"_s : u"'"_s + keyString(type) + u"'"_s;
}

} // namespace orlune::helper
