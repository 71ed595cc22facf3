import QtQuick
import Orlune.Settings

// The surface of the read-only guide preview: the settings exactly as the panel shows them, so that the tour's
// spotlight and coach are measured against the real controls. Its host opens it on the Components tab.
SettingsView {}
