#pragma once

#include "Platform/Services/HelperHost.h"
#include "Shared/Foundation/Result.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace orlune::helper {

/// Why a fan operation failed. The text goes into replies as it stands.
struct FanControlError {
    enum class Kind { unsupported, io, verify, noFans };

    static FanControlError io(QString text) { return {Kind::io, std::move(text)}; }
    static FanControlError verify(QString text) { return {Kind::verify, std::move(text)}; }
    static FanControlError unsupported(QString text) { return {Kind::unsupported, std::move(text)}; }
    static FanControlError noFans() { return {Kind::noFans, QStringLiteral("This Mac reports no controllable fans.")}; }

    Kind kind;
    QString text;
};

template<typename T = std::monostate>
using FanResult = Result<T, FanControlError>;

/// The 80-byte parameter block of the fan controller's one call. Integers are little-endian.
class SmcBuffer {
public:
    static constexpr std::size_t keyOffset = 0;
    static constexpr std::size_t dataSizeOffset = 28;
    static constexpr std::size_t dataTypeOffset = 32;
    static constexpr std::size_t resultOffset = 40;
    static constexpr std::size_t commandOffset = 42;
    static constexpr std::size_t payloadOffset = 48;
    static constexpr std::size_t payloadSize = 32;

    SmcBuffer() = default;
    explicit SmcBuffer(const platform::FanController::Block &bytes) : m_bytes(bytes) { }

    std::uint32_t u32(std::size_t offset) const;
    void setU32(std::uint32_t value, std::size_t offset);
    std::uint8_t byte(std::size_t offset) const { return m_bytes.at(offset); }
    void setByte(std::uint8_t value, std::size_t offset) { m_bytes.at(offset) = value; }
    /// The first 32 bytes at most; an empty list leaves the block as it is.
    void setPayload(const std::vector<std::uint8_t> &bytes);
    std::vector<std::uint8_t> payload(std::size_t count) const;

    const platform::FanController::Block &bytes() const { return m_bytes; }

private:
    platform::FanController::Block m_bytes{};
};

enum class SmcCommand : std::uint8_t { read = 5, write = 6, keyInfo = 9 };

struct SmcValue {
    std::uint32_t dataSize = 0;
    std::uint32_t dataType = 0;
    std::vector<std::uint8_t> bytes;
};

/// One open connection to the fan controller, for the span of one fan operation.
class SmcSession {
public:
    static FanResult<std::unique_ptr<SmcSession>> open(platform::FanController &controller);
    ~SmcSession() { close(); }
    SmcSession(const SmcSession &) = delete;
    SmcSession &operator=(const SmcSession &) = delete;

    void close();

    /// Stores the command byte into the request.
    FanResult<SmcBuffer> call(SmcCommand command, SmcBuffer &request);

    /// Key info, then read: two calls.
    FanResult<SmcValue> readValue(std::uint32_t key);
    /// No key info first: the caller passes the type it read.
    FanResult<> writeValue(std::uint32_t key, const std::vector<std::uint8_t> &bytes, std::uint32_t type);

private:
    SmcSession(platform::FanController &controller, std::uint32_t connection)
        : m_controller(controller)
        , m_connection(connection)
    {
    }

    platform::FanController &m_controller;
    std::uint32_t m_connection;
};

namespace Smc {

FanResult<> checkResult(const SmcBuffer &reply, std::uint32_t key);
/// Four characters from the most significant byte; unprintable bytes are "?".
QString keyString(std::uint32_t code);
std::optional<std::uint32_t> fourCC(const QString &text);
/// "F" + index + suffix, for fans 0 to 9.
std::optional<std::uint32_t> fanKey(int index, const QString &suffix);
/// "'flt '" for a type, or "none" for 0.
QString typeText(std::uint32_t type);

} // namespace Smc

} // namespace orlune::helper
