#include "Benchmarks/BenchmarkSandbox.h"
#include "Orlune/App/Application.h"
#include "Orlune/ComponentsUI/Morph/CardMorphNavigation.h"
#include "Orlune/Kit/Theme/PixelType.h"
#include "Orlune/Settings/Model/SettingsModel.h"
#include "Orlune/Settings/Shell/SettingsQml.h"
#include "Orlune/Settings/Shell/SettingsViews.h"
#include "Orlune/Support/UserDefaults.h"
#include "Platform/Machine.h"
#include "Platform/Simulated/SimulatedMachine.h"
#include "Tests/Support/ManualClock.h"
#include "Tests/Support/TestMac.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickView>

#include <benchmark/benchmark.h>

#include <cstdlib>

using namespace Qt::StringLiterals;

namespace orlune {

namespace {

/// The settings of the panel as users see them, on a simulated Mac, drawn by the software renderer in the window's
/// own render loop, frame by frame as on screen.
class Settings {
public:
    Settings()
    {
        PixelType::registerBundledFonts();
        app.settingsViews->registerQmlTypes();
        app.settings->setPanelPresented(true);
        app.settings->setPanelSettled(true);
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.resize(1040, 760);
        view.setSource(settingsViewUrl());
        view.show();
        // Shown, laid out and drawn once, as the panel would be before anyone clicks.
        QElapsedTimer waited;
        waited.start();
        while (!view.isExposed() && waited.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        frame();
        navigation = view.rootObject()->findChild<CardMorphNavigation *>();
        m_background = view.rootObject()->property("color").value<QColor>();
    }

    /// One frame: what changed is drawn and shown.
    void frame()
    {
        bool shown = false;
        const auto link = QObject::connect(&view, &QQuickWindow::frameSwapped, [&] { shown = true; });
        view.update();
        while (!shown)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QObject::disconnect(link);
    }
    /// The renderer draws only what changed. The window's background under everything, one step of blue apart
    /// each time, makes all of it change, which the eye cannot tell.
    void repaint()
    {
        m_nudged = !m_nudged;
        QColor background = m_background;
        background.setBlue(m_background.blue() ^ (m_nudged ? 1 : 0));
        view.rootObject()->setProperty("color", background);
        frame();
    }

    test::ManualClock clock;
    test::TestMac mac;
    UserDefaults defaults;
    std::unique_ptr<platform::Machine> machine = platform::makeSimulatedMachine(mac, clock);
    Application app{*machine, clock, defaults};
    QQuickView view;
    CardMorphNavigation *navigation = nullptr;

private:
    QColor m_background;
    bool m_nudged = false;
};

/// Made on first use, and gone before the application object is.
std::optional<Settings> shared;

Settings &settings()
{
    if (!shared)
        shared.emplace();
    return *shared;
}

// What the morph is measured against: the catalogue at rest, drawn whole.
void RepaintOfTheRestingCatalogue(benchmark::State &state)
{
    Settings &s = settings();
    for (auto _ : state)
        s.repaint();
}
BENCHMARK(RepaintOfTheRestingCatalogue)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// One display frame while a card morphs into its page: a spring step, the views that follow it, and the repaint.
// The morph turns round before it rests, so every frame is one of a morph under way.
void FrameOfTheCardMorph(benchmark::State &state)
{
    Settings &s = settings();
    if (!s.navigation) {
        state.SkipWithError("the pane has no morph");
        return;
    }
    CardMorphPresentationModel &morph = *s.navigation->presentation();
    s.navigation->openDetail(u"agentScreen"_s);
    if (!morph.isActive()) {
        state.SkipWithError("the card did not open");
        return;
    }
    const CardMorphPresentationModel::Session session = *morph.session();
    // The pane's own clock steps the morph on every frame.
    for (auto _ : state) {
        s.frame();
        if (morph.phase() == CardMorphPresentationModel::Phase::opening && morph.progress() > 0.9)
            morph.beginClose(std::nullopt);
        else if (morph.phase() == CardMorphPresentationModel::Phase::closing && morph.progress() < 0.1)
            morph.beginOpen(session.componentID, session.source, session.destination, QString(), false);
    }
    // Back to the catalogue, for the next run.
    s.navigation->closeDetail();
    morph.settle();
}
BENCHMARK(FrameOfTheCardMorph)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

} // namespace

} // namespace orlune

int main(int argc, char **argv)
{
    const orlune::bench::BenchmarkSandbox sandbox;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Drawn on the main thread, and measured in the CPU time of the whole process, so no work escapes the count.
    qputenv("QSG_RENDER_LOOP", "basic");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    const QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    orlune::shared.reset();
    return EXIT_SUCCESS;
}
