#pragma once

#include <QList>
#include <QPointF>

#include <functional>

namespace orlune {

/// The card grid of the catalogue: one to three equal columns by the width offered, rows as tall as their tallest card.
struct ComponentGridLayout {
    struct Metrics {
        int columns = 1;
        double columnWidth = 1;
        QList<double> rowHeights;
        double width = 0;
        double height = 0;
    };

    double spacing = 12;

    /// `heightAt(i, columnWidth)` is card i's height at that width. A missing or infinite width counts as 720.
    Metrics metrics(double width, int count, const std::function<double(int, double)> &heightAt) const;
    QList<QPointF> positions(const Metrics &metrics, int count) const;
};

} // namespace orlune
