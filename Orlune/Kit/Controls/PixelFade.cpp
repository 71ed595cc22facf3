#include "Orlune/Kit/Controls/PixelFade.h"

#include <QHash>
#include <QMutex>

#include <cmath>

namespace orlune::PixelFade {

namespace {

constexpr int bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

struct Cache {
    QMutex lock;
    QHash<std::pair<int, int>, QImage> images;
};

Cache &cache()
{
    static Cache shared;
    return shared;
}

QImage build(Edge edge, int n)
{
    QImage image(64, n, QImage::Format_RGBA8888_Premultiplied);
    const double d = std::max(n - 1, 1);
    for (int i = 0; i < n; ++i) {
        const double w = (edge == Edge::top ? i : n - 1 - i) / d;
        const double s = 1 - std::min(w / 0.94, 1.0);
        auto *row = reinterpret_cast<quint32 *>(image.scanLine(i));
        for (int x = 0; x < 64; ++x) {
            const double t = (bayer[(i / 4) % 4][(x / 4) % 4] + 0.5) / 16;
            row[x] = t < s ? 0xFFFFFFFFu : 0u;
        }
    }
    return image;
}

} // namespace

int rows(double heightInPoints, double displayScale)
{
    return std::max(int(std::round(heightInPoints * std::max(displayScale, 1.0))), 1);
}

QImage mask(Edge edge, int n)
{
    n = std::max(n, 1);
    Cache &shared = cache();
    const QMutexLocker locker(&shared.lock);
    const std::pair key{int(edge), n};
    if (const auto found = shared.images.constFind(key); found != shared.images.cend())
        return *found;
    if (shared.images.size() > 23)
        shared.images.clear();
    return *shared.images.insert(key, build(edge, n));
}

int cachedCount()
{
    const QMutexLocker locker(&cache().lock);
    return int(cache().images.size());
}

void clearCache()
{
    const QMutexLocker locker(&cache().lock);
    cache().images.clear();
}

} // namespace orlune::PixelFade
