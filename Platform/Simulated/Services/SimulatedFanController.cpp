#include "Platform/Simulated/Services/SimulatedFanController.h"

#include <QJsonArray>

#include <bit>
#include <thread>

namespace orlune::platform {

using namespace Qt::StringLiterals;

namespace {

constexpr std::uint32_t ui8Type = 0x75693820;
constexpr std::uint32_t fltType = 0x666C7420;
constexpr int generalError = int(0xE00002BC);
constexpr int notPermitted = int(0xE00002E2);
constexpr std::uint8_t keyNotFound = 132;

QJsonArray fans(const SimulatedMac &mac)
{
    const QJsonValue value = mac.value(u"fans");
    if (value.isArray())
        return value.toArray();
    return {QJsonObject{{u"mode"_s, 0}, {u"target"_s, 1200}, {u"minimum"_s, 1200}, {u"maximum"_s, 6000}},
            QJsonObject{{u"mode"_s, 0}, {u"target"_s, 1300}, {u"minimum"_s, 1300}, {u"maximum"_s, 6500}}};
}

std::uint32_t word(const FanController::Block &block, std::size_t offset)
{
    return std::uint32_t(block[offset]) | std::uint32_t(block[offset + 1]) << 8 | std::uint32_t(block[offset + 2]) << 16
        | std::uint32_t(block[offset + 3]) << 24;
}

void setWord(QByteArray &block, std::size_t offset, std::uint32_t value)
{
    for (std::size_t byte = 0; byte < 4; ++byte)
        block[qsizetype(offset + byte)] = char(value >> (8 * byte));
}

QString keyName(std::uint32_t key)
{
    QString name;
    for (int shift = 24; shift >= 0; shift -= 8)
        name += QChar(char((key >> shift) & 0xFF));
    return name;
}

/// A key of the fan controller: its type and size, its value, and what writing does.
struct Key {
    std::uint32_t type = 0;
    std::uint32_t size = 0;
    std::vector<std::uint8_t> value;
    QString field; ///< The fan's member that a write changes, or empty for a key that cannot be written.
    int fan = -1;
};

std::vector<std::uint8_t> floatBytes(double value)
{
    const auto bits = std::bit_cast<std::uint32_t>(float(value));
    return {std::uint8_t(bits >> 24), std::uint8_t(bits >> 16), std::uint8_t(bits >> 8), std::uint8_t(bits)};
}

std::optional<Key> find(const QJsonArray &all, const QString &name)
{
    if (name == u"FNum")
        return Key{ui8Type, 1, {std::uint8_t(all.size())}, {}, -1};
    if (name.size() != 4 || name[0] != u'F' || !name[1].isDigit())
        return std::nullopt;
    const int index = name[1].digitValue();
    if (index >= all.size())
        return std::nullopt;
    const QJsonObject fan = all[index].toObject();
    const QString suffix = name.sliced(2);
    if (suffix == fan.value(u"modeKey").toString(u"Md"_s))
        return Key{ui8Type, 1, {std::uint8_t(fan.value(u"mode").toInteger())}, u"mode"_s, index};
    const std::pair<QString, QString> floats[]{
        {u"Tg"_s, u"target"_s}, {u"Mx"_s, u"maximum"_s}, {u"Mn"_s, u"minimum"_s}};
    for (const auto &[keySuffix, field] : floats)
        if (suffix == keySuffix && fan.contains(field))
            return Key{fltType, 4, floatBytes(fan.value(field).toDouble()), keySuffix == u"Tg" ? field : QString(),
                       index};
    return std::nullopt;
}

} // namespace

FanController::Opened SimulatedFanController::open()
{
    const auto finished = qScopeGuard([this] { m_calls.made(); });
    const SimulatedMac &mac = m_calls.mac();
    if (mac.fault(u"smc"_s) == u"missing")
        return {false, 0, 0};
    if (mac.fails(u"smc.open"_s))
        return {true, notPermitted, 0};
    return {true, 0, 1};
}

FanController::Called SimulatedFanController::call(std::uint32_t, int selector, const Block &input)
{
    const auto finished = qScopeGuard([this] { m_calls.made(); });
    SimulatedMac &mac = m_calls.mac();
    const std::uint8_t command = input[42];
    const QString call = command == 9 ? u"smc.keyInfo"_s : command == 5 ? u"smc.read"_s : u"smc.write"_s;
    if (selector != 2 || mac.fails(call))
        return {generalError, {}};
    if (mac.fault(call) == u"garbage")
        return {0, QByteArray(40, '\x7f')};

    QByteArray output(80, '\0');
    setWord(output, 0, word(input, 0));
    const QString name = keyName(word(input, 0));
    const auto key = find(fans(mac), name);
    if (!key) {
        output[40] = char(keyNotFound);
        return {0, output};
    }
    if (command == 9) {
        setWord(output, 28, key->size);
        setWord(output, 32, key->type);
    } else if (command == 5) {
        for (std::size_t byte = 0; byte < key->value.size(); ++byte)
            output[qsizetype(48 + byte)] = char(key->value[byte]);
    } else if (command == 6) {
        const std::uint32_t size = word(input, 28);
        if (key->field.isEmpty() || size != key->size || word(input, 32) != key->type) {
            output[40] = char(keyNotFound);
            return {0, output};
        }
        QJsonValue value;
        if (key->type == ui8Type)
            value = int(input[48]);
        else
            value = double(std::bit_cast<float>(std::uint32_t(input[48]) << 24 | std::uint32_t(input[49]) << 16
                                                | std::uint32_t(input[50]) << 8 | input[51]));
        if (mac.fault(call) != u"noEffect") {
            mac.update([&](QJsonObject &state) {
                QJsonArray all = fans(mac);
                QJsonObject fan = all[key->fan].toObject();
                fan.insert(key->field, value);
                all[key->fan] = fan;
                state.insert(u"fans", all);
            });
            mac.record(call, {{u"key"_s, name}, {u"value"_s, value}});
        }
    }
    return {0, output};
}

} // namespace orlune::platform
