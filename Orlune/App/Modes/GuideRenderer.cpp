#include "Orlune/App/Modes/GuideRenderer.h"

#include "Orlune/App/Application.h"
#include "Orlune/App/Modes/RendererSupport.h"
#include "Orlune/Components/Engine/BuiltInComponents.h"
#include "Orlune/Components/Engine/Permissions/ComponentPermissions.h"
#include "Orlune/Guide/Tour.h"
#include "Orlune/Guide/Views/TourViews.h"
#include "Orlune/Kit/Theme/AppAppearance.h"
#include "Orlune/Settings/Model/SettingsModel.h"
#include "Orlune/Settings/Shell/SettingsQml.h"
#include "Orlune/Settings/Shell/SettingsViews.h"
#include "Orlune/Support/UserDefaults.h"
#include "Shared/Foundation/Console.h"
#include "Shared/Foundation/TaskScope.h"

#include <QQuickView>

#include <cmath>

using namespace Qt::StringLiterals;

namespace orlune {

using namespace RendererSupport;

namespace {

std::optional<qint64> decimal(const std::optional<QString> &text)
{
    bool ok = false;
    const qint64 value = text ? text->toLongLong(&ok, 10) : 0;
    return ok ? std::optional(value) : std::nullopt;
}

bool fail(const QString &why)
{
    Console::printError(u"FAIL: "_s + why);
    return false;
}

/// The spotlight was measured and the coach lies inside the window.
bool layoutHolds(const std::optional<HighlightTourLayoutProbe::Sample> &sample)
{
    return sample && sample->target && sample->viewport.adjusted(-1, -1, 1, 1).contains(sample->coach);
}

/// Walks the tour through the real navigation of the settings and checks where each step leaves them, then that
/// leaving the tour gives the user's own navigation back.
bool tourFlowHolds(Application &app)
{
    GuideCoordinator &guide = app.tour->coordinator;
    SettingsModel &settings = *app.settings;
    HighlightTourNavigation &navigation = app.tour->navigation;
    const QString preserved = u"preserved tour test query"_s;

    guide.dismiss();
    settings.setTab(u"general"_s);
    settings.setQuery(preserved);
    settings.setShowOnOnly(true);
    guide.previewOnboarding(1);
    if (settings.tab() != u"components"_s || settings.query() != u"Agent Light"_s || settings.showOnOnly())
        return fail(u"the card step did not show Agent Light in the catalogue"_s);
    guide.next();
    if (settings.detailComponent() != HighlightTourStep::demonstrationComponentID)
        return fail(u"the detail step did not open Agent Light"_s);
    guide.next();
    guide.setDemoMinutes(90);
    guide.go(HighlightTourStep::addComponent);
    navigation.previewCreation();
    if (!settings.showMakeYourOwn() || !guide.creationPreviewOpened())
        return fail(u"the add-component step did not open Make Your Own"_s);
    guide.go(HighlightTourStep::addScreen);
    if (settings.showMakeYourOwn())
        return fail(u"Make Your Own stayed open on the add-screen step"_s);
    navigation.previewCreation();
    if (!settings.showScreenPrompt() || !guide.creationPreviewOpened())
        return fail(u"the add-screen step did not open the screen prompt"_s);
    guide.dismiss();
    const bool modal = settings.anyModalPresented() || app.components->permissions->setupPresented();
    if (settings.tab() != u"general"_s || settings.query() != preserved || !settings.showOnOnly() || modal)
        return fail(u"skipping the tour did not restore the settings navigation"_s);
    return true;
}

/// The scheme is the host's, drawn without storing an appearance.
void applyScheme(Application &app, const QStringList &arguments)
{
    if (arguments.contains(u"--guide-light"_s))
        app.appearance->theme().setDark(false);
    else if (arguments.contains(u"--guide-dark"_s))
        app.appearance->theme().setDark(true);
}

/// The guide's destination in a frameless window off screen; false, with the errors printed, when it fails to load.
bool showDestination(QQuickView &view, const Application &app, QSizeF size)
{
    view.setFlags(Qt::FramelessWindowHint);
    view.setColor(app.appearance->theme().window());
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.setGeometry(-20000, -20000, qRound(size.width()), qRound(size.height()));
    view.setSource(guideDestinationViewUrl());
    if (view.status() != QQuickView::Ready) {
        for (const auto &error : view.errors())
            Console::printError(error.toString());
        return false;
    }
    view.show();
    return true;
}

/// Against what they held before the application was built, so that nothing of this run goes unnoticed.
bool settingsUnchanged(const Application &app)
{
    if (app.defaults.values() == app.defaultsAtStart)
        return true;
    Console::printError(u"FAIL: preview changed saved settings"_s);
    return false;
}

bool layoutVerified(Application &app, const std::optional<HighlightTourLayoutProbe::Sample> &sample)
{
    if (!layoutHolds(sample)) {
        Console::printError(u"FAIL: missing spotlight or off-window coach for step "_s
                            + QString::number(app.tour->coordinator.progress().step()));
        return false;
    }
    if (!settingsUnchanged(app))
        return false;
    Console::print(u"PASS: measured spotlight, coach inside viewport, no saved settings changed"_s);
    return true;
}

bool flowVerified(Application &app)
{
    if (!tourFlowHolds(app) || !settingsUnchanged(app))
        return false;
    Console::print(
        u"PASS: real detail/creation navigation, local practice value, skip restoration and unchanged preferences"_s);
    return true;
}

} // namespace

std::optional<QSizeF> guidePreviewSize(const QString &value)
{
    std::vector<double> numbers;
    for (const QString &piece : value.split(u'x', Qt::SkipEmptyParts)) {
        bool ok = false;
        const double number = piece.toDouble(&ok);
        if (ok)
            numbers.push_back(number);
    }
    const auto fits = [](double side) { return std::isfinite(side) && side >= 400 && side <= 1600; };
    if (numbers.size() != 2 || !fits(numbers[0]) || !fits(numbers[1]))
        return std::nullopt;
    return QSizeF(numbers[0], numbers[1]);
}

void configureGuidePreview(Application &app, const QStringList &arguments)
{
    if (const std::optional<qint64> step = decimal(option(arguments, u"onboarding-preview")))
        app.tour->coordinator.previewOnboarding(*step);
    const std::optional<qint64> beat = decimal(option(arguments, u"guide-beat"));
    app.tour->coordinator.configurePreview(beat ? std::optional(double(*beat)) : std::nullopt,
                                           arguments.contains(u"--guide-reduced-motion"_s));
}

QCoro::Task<int> renderGuidePreview(Application &app, QStringList arguments)
{
    const QString path = outputAfter(arguments, u"--render-guide-preview");
    WarningWatch warnings;
    prepareDrawing(app);
    configureGuidePreview(app, arguments);
    if (!app.tour->coordinator.isPresented())
        co_return 1;
    app.settings->setPanelPresented(true);
    app.settings->setPanelSettled(true);
    const std::optional<QSizeF> size = guidePreviewSize(option(arguments, u"guide-size").value_or(u"760x560"_s));
    if (!size)
        co_return 1;

    std::optional<HighlightTourLayoutProbe::Sample> sample;
    app.settingsViews->tourViews->probe.observe = [&sample](const HighlightTourLayoutProbe::Sample &latest) {
        sample = latest;
    };
    applyScheme(app, arguments);
    // The destination opens on the Components tab; the tour's navigation moves on from there.
    app.settings->setTab(u"components"_s);
    QQuickView view;
    if (!showDestination(view, app, *size))
        co_return 1;
    TaskScope waits(app.clock);
    co_await waits.sleep(Seconds(0.6));
    if (arguments.contains(u"--tour-show-form"_s)) {
        app.tour->navigation.previewCreation();
        co_await waits.sleep(Seconds(0.3));
    }
    if (arguments.contains(u"--verify-tour-layout"_s) && !layoutVerified(app, sample))
        co_return 1;
    const QImage image = view.grabWindow();
    if (image.isNull() || !image.save(path, "PNG")) {
        Console::printError(u"guide preview write failed: "_s + path);
        co_return 1;
    }
    Console::print(u"Rendered read-only guide preview"_s);
    if (arguments.contains(u"--verify-tour-flow"_s) && !flowVerified(app))
        co_return 1;
    view.close();
    co_return warnings.clean() ? 0 : 1;
}

} // namespace orlune
