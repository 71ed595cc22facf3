#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

/// What every fuzz target shares: the input as Qt sees it, and a check that aborts, so that the fuzzer keeps the input.
namespace orlune::FuzzInput {

inline QByteArray bytes(const std::uint8_t *data, std::size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
}

inline QString text(const std::uint8_t *data, std::size_t size)
{
    return QString::fromUtf8(bytes(data, size));
}

/// Splits the input at its first NUL byte, so that one input can carry two texts.
inline std::pair<QByteArray, QByteArray> split(const QByteArray &input)
{
    const qsizetype at = input.indexOf('\0');
    if (at < 0)
        return {input, {}};
    return {input.first(at), input.sliced(at + 1)};
}

/// Says which promise the input broke, where the fuzzer's stack alone would not.
inline void require(bool condition, const char *promise)
{
    if (condition)
        return;
    std::fprintf(stderr, "broken: %s\n", promise);
    std::abort();
}

} // namespace orlune::FuzzInput
