#include "Orlune/Kit/Layout/FlowLayout.h"
#include "Orlune/Kit/Morph/TextMorphAnimator.h"
#include "Orlune/Kit/Sprites/ComponentSprites.h"
#include "Orlune/Kit/Values/InlineValueScrub.h"

#include <benchmark/benchmark.h>

namespace orlune {

namespace {

using namespace Qt::StringLiterals;

TextMorphFont fixedFont()
{
    return {QFont(), 20, [](const QString &text) { return 10.0 * double(text.size()); }};
}

// What the others are measured against: one step of a scrub, which runs on every pointer movement.
void Baseline(benchmark::State &state)
{
    InlineValueScrubSession session(InlineValueDomain::linear(0, 600, 5), 300);
    double delta = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(session.update(delta));
        delta = -delta;
    }
}
BENCHMARK(Baseline);

// Up to 120 times a second while a pane title morphs.
void MorphFrameOfAPaneTitle(benchmark::State &state)
{
    TextMorphAnimator animator(u"Components"_s, fixedFont(), Seconds(0.4));
    animator.update(u"General"_s, dateSince1970(0), false);
    for (auto _ : state)
        benchmark::DoNotOptimize(animator.frame(dateSince1970(0.2)));
}
BENCHMARK(MorphFrameOfAPaneTitle);

// Once a change of the title, and its measuring with it.
void MorphChangeOfAPaneTitle(benchmark::State &state)
{
    TextMorphAnimator animator(u"Components"_s, fixedFont(), Seconds(0.4));
    bool flip = false;
    for (auto _ : state) {
        animator.update(flip ? u"Components"_s : u"General"_s, dateSince1970(0), false);
        animator.settle();
        flip = !flip;
    }
}
BENCHMARK(MorphChangeOfAPaneTitle);

// Every layout pass of a detail sentence: a few dozen pieces, and ten times as many to see how it grows.
void FlowLayoutOfASentence(benchmark::State &state)
{
    QList<FlowLayout::Metrics> pieces;
    for (int i = 0; i < state.range(0); ++i)
        pieces.append({QSizeF(20 + i % 7 * 5, 18), 14, i % 5 == 4, i % 9 == 8});
    const FlowLayout flow{0, 5};
    for (auto _ : state)
        benchmark::DoNotOptimize(flow.place(pieces, 420));
}
BENCHMARK(FlowLayoutOfASentence)->Arg(40)->Arg(400);

// Each frame of a sprite's dissolve: 784 cells at most.
void DissolveFrame(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(ComponentSprites::revealCells(0.5, {56, 56}));
}
BENCHMARK(DissolveFrame);

} // namespace

} // namespace orlune
