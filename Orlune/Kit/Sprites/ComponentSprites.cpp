#include "Orlune/Kit/Sprites/ComponentSprites.h"

#include "Orlune/Support/AppResources.h"
#include "Orlune/Support/Diagnostics.h"
#include "Shared/Foundation/Text.h"

#include <QHash>
#include <QSet>

#include <cmath>

namespace orlune {

namespace {

const QSet<QString> &animated()
{
    static const QSet<QString> ids{
        u"agentScreen"_s,         u"agentStatus"_s,     u"agentLight"_s,      u"homeServer"_s,          u"keepAwake"_s,
        u"finishJobsThenSleep"_s, u"sleepTimer"_s,      u"sleepMeansSleep"_s, u"sleepWhenIdle"_s,       u"fanBoost"_s,
        u"awakeWhileConnected"_s, u"armWhileAppRuns"_s, u"armOnWiFi"_s,       u"armWhenDriveConnects"_s};
    return ids;
}

/// Seconds between 1970 and the reference date of 1 January 2001.
constexpr double referenceDate = 978307200;

} // namespace

bool ComponentSprites::isAnimated(const QString &componentId)
{
    return animated().contains(componentId);
}

int ComponentSprites::phase(const QString &componentId)
{
    int sum = 0;
    for (const char byte : componentId.toUtf8())
        sum = (sum + quint8(byte)) % 8;
    return sum;
}

bool ComponentSprites::runsIdleLoop(const QString &componentId, bool isOn, bool paneIsActive, bool reduceMotion)
{
    return isOn && paneIsActive && !reduceMotion && isAnimated(componentId);
}

int ComponentSprites::frame(const QString &componentId, bool animating, Date now)
{
    if (!animating)
        return 0;
    const double ticks = std::floor((secondsSince1970(now) - referenceDate) * 5);
    return int(std::fmod(std::fmod(ticks + phase(componentId), 8) + 8, 8));
}

Seconds ComponentSprites::untilNextFrame(Date now)
{
    const double ticks = (secondsSince1970(now) - referenceDate) * 5;
    return Seconds((std::floor(ticks) + 1 - ticks) / 5);
}

QString ComponentSprites::onState(int frame, bool isOn, bool isHovered, bool reduceMotion)
{
    if (reduceMotion)
        return u"on"_s;
    if (isHovered)
        return u"hover-on-"_s + QString::number(frame % 2);
    return isOn ? u"idle-on-"_s + QString::number(frame) : u"on"_s;
}

QString ComponentSprites::offState(int frame, bool isHovered)
{
    return isHovered ? u"hover-off-"_s + QString::number(frame % 2) : u"off"_s;
}

QString ComponentSprites::fileName(const QString &componentId, const QString &state, bool dark)
{
    return componentId + u'-' + state + (dark ? QString() : u"-light"_s);
}

const QList<int> &ComponentSprites::dissolveOrder()
{
    static const QList<int> order = [] {
        QList<int> cells(784);
        std::iota(cells.begin(), cells.end(), 0);
        quint64 state = 0x9E3779B97F4A7C15ull;
        for (quint64 i = 783; i >= 1; --i) {
            state = state * 0x5851F42D4C957F2Dull + 0x14057B7EF767814Full;
            std::swap(cells[qsizetype(i)], cells[qsizetype(state % (i + 1))]);
        }
        return cells;
    }();
    return order;
}

QList<QRectF> ComponentSprites::revealCells(double progress, QSizeF size)
{
    const double p = std::isnan(progress) ? 0 : std::clamp(progress, 0.0, 1.0);
    const qsizetype n = std::min<qsizetype>(784, qsizetype(std::ceil(p * 784)));
    const double w = size.width() / 28, h = size.height() / 28;
    QList<QRectF> cells;
    cells.reserve(n);
    for (int c : dissolveOrder().first(n))
        cells.append(QRectF(w * (c % 28), h * (c / 28), w, h));
    return cells;
}

QImage ComponentSpriteImages::image(const QString &componentId, const QString &state, bool dark)
{
    static QHash<QString, QImage> cache;
    const QString key = componentId + u'-' + state + (dark ? u"-dark"_s : u"-light"_s);
    if (const auto found = cache.constFind(key); found != cache.cend())
        return *found;
    if (const auto path =
            AppResources::url(ComponentSprites::fileName(componentId, state, dark), u"png"_s, u"Sprites"_s)) {
        const QImage loaded(*path);
        if (!loaded.isNull())
            return *cache.insert(key, loaded);
    }
    Diagnostics::log(u"missing component sprite: "_s + key);
    return ComponentIcon::image(componentId);
}

QImage ComponentIcon::image(const QString &name)
{
    static QHash<QString, QImage> cache;
    if (const auto found = cache.constFind(name); found != cache.cend())
        return *found;
    QImage result;
    for (const auto &[file, folder] :
         {std::pair{name, u"Icons"_s}, std::pair{u"square.grid.2x2"_s, u"Icons/Symbols"_s}}) {
        if (const auto path = AppResources::url(file, u"png"_s, folder); path && result.load(*path))
            break;
    }
    return *cache.insert(name, result);
}

} // namespace orlune
