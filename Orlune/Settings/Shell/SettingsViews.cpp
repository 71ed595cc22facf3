#include "Orlune/Settings/Shell/SettingsViews.h"

#include "Orlune/ComponentsUI/ComponentsQml.h"
#include "Orlune/ComponentsUI/Detail/ComponentDetailModel.h"
#include "Orlune/ComponentsUI/Detail/ComponentOptionsModel.h"
#include "Orlune/ComponentsUI/Permissions/PermissionsView.h"
#include "Orlune/Kit/Quick/KitQml.h"
#include "Orlune/Settings/Model/SettingsModel.h"
#include "Orlune/Settings/Shell/SettingsQml.h"

namespace orlune {

SettingsViews::SettingsViews(Needs needs)
    : appearance(needs.appearance)
    , model(needs.model)
    , detail(std::make_unique<ComponentDetailModel>(
          ComponentDetailModel::Dependencies{needs.defaults, needs.engine, needs.permissions, needs.model}))
    , options(std::make_unique<ComponentOptionsModel>(
          ComponentOptionsModel::Dependencies{needs.defaults, needs.engine, needs.closeSound}))
    , permissions(std::make_unique<PermissionsView>(needs.clock, needs.permissions))
    , general(std::make_unique<GeneralActions>(needs.clock, needs.appState, std::move(needs.uninstaller)))
{
    model.attach({needs.engine, needs.permissions});
}

SettingsViews::~SettingsViews() = default;

void SettingsViews::registerQmlTypes()
{
    registerKitQmlTypes(appearance);
    registerComponentsQmlTypes(model, *permissions, *detail, *options);
    registerSettingsQmlTypes(*general);
}

} // namespace orlune
