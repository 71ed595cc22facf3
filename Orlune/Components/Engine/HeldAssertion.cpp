#include "Orlune/Components/Engine/HeldAssertion.h"

namespace orlune {

HeldAssertion::HeldAssertion(platform::PowerAssertions &assertions, platform::PowerAssertions::Kind kind, QString name)
    : m_assertions(assertions)
    , m_kind(kind)
    , m_name(std::move(name))
    , m_lost(QObject::connect(&assertions, &platform::PowerAssertions::lost, [this](std::uint32_t id) {
        if (id == m_id)
            m_id = 0;
    }))
{
}

HeldAssertion::~HeldAssertion()
{
    QObject::disconnect(m_lost);
    release();
}

std::optional<int> HeldAssertion::acquire()
{
    if (isHeld())
        return std::nullopt;
    const Result<platform::PowerAssertions::Id, platform::ReturnCode> created = m_assertions.create(m_kind, m_name);
    if (!created)
        return created.error().value;
    m_id = *created;
    return std::nullopt;
}

void HeldAssertion::release()
{
    if (isHeld())
        m_assertions.release(std::exchange(m_id, 0));
}

} // namespace orlune
