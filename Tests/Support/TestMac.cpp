#include "Tests/Support/TestMac.h"

#include "Tests/Support/Testing.h"

#include <set>

namespace orlune::test {

TestMac::TestMac() : SimulatedMac(homePath(u"mac"_s))
{
    qputenv("ORLUNE_SIMULATED_MAC", QFile::encodeName(directory()));
}

TestMac::~TestMac()
{
    qunsetenv("ORLUNE_SIMULATED_MAC");
}

void TestMac::change(const QByteArray &keys)
{
    const QJsonObject changes = json(keys);
    update([&](QJsonObject &state) {
        for (auto entry = changes.begin(); entry != changes.end(); ++entry)
            state.insert(entry.key(), entry.value());
    });
    refresh();
}

void TestMac::change(const QString &key, const QJsonValue &value)
{
    set(key, value);
    refresh();
}

void TestMac::setFault(const QString &call, const QString &fault)
{
    QJsonObject faults = value(u"faults").toObject();
    faults.insert(call, fault.isEmpty() ? QJsonValue(QJsonValue::Undefined) : fault);
    change(u"faults"_s, faults);
}

QList<QJsonObject> TestMac::effects(const QString &effect) const
{
    QList<QJsonObject> found;
    for (const QByteArray &line : readFile(directory() + u"/effects.jsonl"_s).split('\n')) {
        const std::optional<QJsonObject> entry = Json::parseObject(line);
        if (entry && (effect.isEmpty() || entry->value(u"effect") == effect))
            found.append(*entry);
    }
    return found;
}

QStringList TestMac::heldPowerResources() const
{
    std::set<qint64> assertions;
    bool control = false;
    for (const QJsonObject &effect : effects()) {
        const QString kind = effect[u"effect"].toString();
        if (kind == u"assertion.create")
            assertions.insert(effect[u"id"].toInteger());
        else if (kind == u"assertion.release" || kind == u"assertion.lost")
            assertions.erase(effect[u"id"].toInteger());
        else if (kind.startsWith(u"lidCloseControl."))
            control = kind == u"lidCloseControl.enable";
    }
    QStringList names;
    for (const qint64 id : assertions)
        names.append(u"assertion "_s + QString::number(id));
    if (control)
        names.append(u"lid-close control"_s);
    return names;
}

} // namespace orlune::test
