#pragma once

#include "Shared/Foundation/Clock.h"

#include <QObject>

#include <functional>

namespace orlune {

class ComponentStore;

/// The sheet that hands the user the prompt for a new custom component: the prompt, its copy button, whose label
/// says "Copied" until 2 s after the last copy, and the components folder.
class MakeYourOwnSheetModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString prompt READ prompt CONSTANT)
    Q_PROPERTY(QString copyLabel READ copyLabel NOTIFY copyLabelChanged)
public:
    /// While the tour shows the sheet, it copies nothing and takes no focus.
    MakeYourOwnSheetModel(ComponentStore &store, Clock &clock, std::function<bool()> tourShown);

    QString prompt() const;
    QString copyLabel() const;

    Q_INVOKABLE bool takesFocus() const { return !m_tourShown(); }
    Q_INVOKABLE void copy();
    Q_INVOKABLE void revealFolder();
    /// The sheet went away: its next showing starts with "Copy prompt".
    Q_INVOKABLE void closed();

signals:
    void copyLabelChanged();

private:
    void setCopied(bool copied);

    ComponentStore &m_store;
    Clock &m_clock;
    std::function<bool()> m_tourShown;
    bool m_copied = false;
    Timer m_copyReset;
};

} // namespace orlune
