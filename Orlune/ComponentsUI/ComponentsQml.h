#pragma once

namespace orlune {

class ComponentDetailModel;
class CustomCatalogue;
class MakeYourOwnSheetModel;
class ComponentOptionsModel;
class OptionPickers;
class PermissionsView;
class SettingsModel;

/// Makes the catalogue, its cards and detail pages importable as "Orlune.Components", bound to the application's
/// settings model and permission gate.
void registerComponentsQmlTypes(SettingsModel &model, PermissionsView &permissions, ComponentDetailModel &detail,
                                ComponentOptionsModel &options, OptionPickers &pickers, CustomCatalogue &custom,
                                MakeYourOwnSheetModel &makeYourOwn);

} // namespace orlune
