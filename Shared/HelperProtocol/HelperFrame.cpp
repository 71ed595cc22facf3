#include "Shared/HelperProtocol/HelperFrame.h"

#include <QtEndian>

namespace orlune::HelperFrame {

using namespace Qt::StringLiterals;

QByteArray encode(const QByteArray &payload)
{
    QByteArray frame(headerSize, Qt::Uninitialized);
    qToBigEndian(quint32(payload.size()), frame.data());
    return frame + payload;
}

Reader::State Reader::next(QByteArray &payload)
{
    if (m_buffer.size() < headerSize)
        return State::needMore;
    const quint32 length = qFromBigEndian<quint32>(m_buffer.constData());
    if (length > maximumPayload)
        return State::oversized;
    if (m_buffer.size() < headerSize + qsizetype(length))
        return State::needMore;
    payload = m_buffer.mid(headerSize, length);
    m_buffer.remove(0, headerSize + length);
    return State::frame;
}

} // namespace orlune::HelperFrame
