#include "Orlune/Settings/Shell/SettingsViews.h"

#include "Orlune/Components/Custom/ComponentStore.h"
#include "Orlune/ComponentsUI/ComponentsQml.h"
#include "Orlune/ComponentsUI/Custom/CustomCatalogue.h"
#include "Orlune/ComponentsUI/Custom/MakeYourOwnSheetModel.h"
#include "Orlune/ComponentsUI/Detail/ComponentDetailModel.h"
#include "Orlune/ComponentsUI/Detail/ComponentOptionsModel.h"
#include "Orlune/ComponentsUI/Detail/OptionPickers.h"
#include "Orlune/ComponentsUI/Permissions/PermissionsView.h"
#include "Orlune/Guide/GuideQml.h"
#include "Orlune/Guide/Tour.h"
#include "Orlune/Guide/Views/TourViews.h"
#include "Orlune/Kit/Quick/KitQml.h"
#include "Orlune/Screens/ScreenPaneModel.h"
#include "Orlune/Screens/ScreenQml.h"
#include "Orlune/Settings/Model/SettingsModel.h"
#include "Orlune/Settings/Shell/SettingsQml.h"
#include "Platform/Machine.h"

#include <QClipboard>
#include <QGuiApplication>

namespace orlune {

SettingsViews::SettingsViews(Needs needs)
    : appearance(needs.appearance)
    , model(needs.model)
    , tour(needs.tour)
    , detail(std::make_unique<ComponentDetailModel>(
          ComponentDetailModel::Dependencies{needs.defaults, needs.engine, needs.permissions, needs.model}))
    , options(std::make_unique<ComponentOptionsModel>(
          ComponentOptionsModel::Dependencies{needs.defaults, needs.engine, needs.closeSound, needs.machine.words()}))
    , pickers(std::make_unique<OptionPickers>(
          OptionPickers::Dependencies{needs.defaults, needs.clock, needs.volumes, needs.machine.wifi(),
                                      needs.machine.applications(), needs.machine.shortcuts()}))
    , permissions(std::make_unique<PermissionsView>(needs.clock, needs.permissions, needs.machine.words()))
    , custom(std::make_unique<CustomCatalogue>(needs.store, needs.model))
    , makeYourOwn(std::make_unique<MakeYourOwnSheetModel>(needs.store, needs.clock,
                                                          [&model = needs.model] { return model.tourPresented(); }))
    , general(std::make_unique<GeneralActions>(needs.clock, needs.appState, std::move(needs.uninstaller)))
    , screens(std::make_unique<ScreenPaneModel>(needs.screens, needs.model, needs.screenLibraries, needs.clock,
                                                [&guide = needs.tour.coordinator] { return guide.isPresented(); }))
    , tourViews(std::make_unique<TourViews>(needs.tour.coordinator, needs.tour.navigation))
{
    model.attach({needs.engine, needs.permissions, [&guide = tour.coordinator] { return guide.isPresented(); },
                  needs.machine.words()});
    needs.store.setPasteboard([](const QString &text) {
        if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
            QGuiApplication::clipboard()->setText(text);
    });
}

SettingsViews::~SettingsViews() = default;

void SettingsViews::registerQmlTypes()
{
    registerKitQmlTypes(appearance, model.words());
    registerGuideQmlTypes(tour.coordinator, tour.navigation, tour.targets);
    tourViews->registerQmlTypes();
    registerComponentsQmlTypes(model, *permissions, *detail, *options, *pickers, *custom, *makeYourOwn);
    registerScreenQmlTypes(*screens);
    registerSettingsQmlTypes(*general);
}

} // namespace orlune
