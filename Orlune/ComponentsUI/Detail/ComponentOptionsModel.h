#pragma once

#include "Platform/Words.h"

#include <QHash>
#include <QObject>
#include <QVariantList>

namespace orlune {

class CloseSoundPlayer;
class ComponentEngine;
class UserDefaults;

/// The option editors under a detail sentence, for the options that do not fit into it. Every editor writes its
/// key at once; nothing is copied, so Restore Defaults and changes made elsewhere show at the next read.
class ComponentOptionsModel : public QObject {
    Q_OBJECT
public:
    struct Dependencies {
        UserDefaults &defaults;
        ComponentEngine &engine;
        CloseSoundPlayer &closeSound;
        /// The notes under the options are said in these.
        platform::Words words = {};
    };

    explicit ComponentOptionsModel(Dependencies dependencies);

    /// The rows for the component, in order; empty for a component without editors. Each row is one of
    /// {kind: "note", text}, {kind: "menu", title, key, options: [{label, value}], selection},
    /// {kind: "toggle", title, key, value}, {kind: "times", start, end}, {kind: "weekdays", days: [{label, day, on}]},
    /// {kind: "sound", options, selection}, {kind: "cleaningLock", text}, or one of the editors whose lists come
    /// from the machine: {kind: "drives"}, {kind: "wifi", ssid}, {kind: "app", bundleID},
    /// {kind: "shortcuts", close, open}.
    Q_INVOKABLE QVariantList rows(const QString &componentID) const;

    /// Stores a menu's or a toggle's choice.
    Q_INVOKABLE void choose(const QString &key, const QVariant &value);
    /// The component's rows are on screen, or no longer. While they are, a new value of their menu sets going what
    /// it needs, however it changed: the chosen close sound is loaded, and a running Keep Awake starts again for the
    /// new duration. Other writes to the defaults, and the value the rows first show, set nothing going.
    Q_INVOKABLE void follow(const QString &componentID);
    Q_INVOKABLE void unfollow(const QString &componentID);
    Q_INVOKABLE void setText(const QString &key, const QString &text);
    /// Switches one day of the schedule and stores the days in ascending order.
    Q_INVOKABLE void setWeekday(int day, bool on);
    Q_INVOKABLE void previewSound();

    /// The schedule's days: the stored list when every element is an integer, else all seven.
    QList<int> scheduleDays() const;

private:
    struct Followed {
        int views = 0;
        QVariant selection;
    };

    QVariant selection(const QString &componentID) const;
    void storedValueChanged(const QString &key);
    void changedWhileShown(const QString &key, const QVariant &value);

    Dependencies m_deps;
    /// By component id.
    QHash<QString, Followed> m_followed;
};

} // namespace orlune
