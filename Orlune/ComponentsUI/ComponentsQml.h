#pragma once

namespace orlune {

class ComponentDetailModel;
class CustomCatalogue;
class ComponentOptionsModel;
class PermissionsView;
class SettingsModel;

/// Makes the catalogue, its cards and detail pages importable as "Orlune.Components", bound to the application's
/// settings model and permission gate.
void registerComponentsQmlTypes(SettingsModel &model, PermissionsView &permissions, ComponentDetailModel &detail,
                                ComponentOptionsModel &options, CustomCatalogue &custom);

} // namespace orlune
