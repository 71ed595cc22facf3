#pragma once

#include <QString>

#include <optional>

namespace orlune {

/// What the components reach of the settings that the panel shows.
class SettingsSurface {
public:
    virtual ~SettingsSurface() = default;

    virtual void closeMakeYourOwn() = 0;
    /// The sentence on the Cleaning Lock page.
    virtual void setCleaningLockMessage(const QString &message) = 0;
    /// The notice of the last attempt to switch a component on.
    virtual void setEnablementNotice(const QString &notice) = 0;
    /// Takes in the enabled set anew.
    virtual void refresh() = 0;
    /// The component whose detail page is open.
    virtual std::optional<QString> detailComponent() const = 0;

    /// Whether the menu-bar panel is on screen.
    virtual bool isPanelVisible() const = 0;
    /// Shows the settings in the panel on that tab, dismissing a running guide.
    virtual void openSettings(const QString &tab) = 0;
};

/// Keeps what was said to the settings until there are settings to show it.
class RememberedSettings final : public SettingsSurface {
public:
    void closeMakeYourOwn() override { makeYourOwnShown = false; }
    void setCleaningLockMessage(const QString &message) override { cleaningLockMessage = message; }
    void setEnablementNotice(const QString &notice) override { enablementNotice = notice; }
    void refresh() override { ++refreshes; }
    std::optional<QString> detailComponent() const override { return detail; }
    bool isPanelVisible() const override { return false; }
    void openSettings(const QString &tab) override { openedTab = tab; }

    bool makeYourOwnShown = false;
    QString cleaningLockMessage;
    QString enablementNotice;
    int refreshes = 0;
    std::optional<QString> detail;
    std::optional<QString> openedTab;
};

} // namespace orlune
