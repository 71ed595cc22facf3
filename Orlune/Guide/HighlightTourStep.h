#pragma once

#include <QString>

#include <array>
#include <optional>

namespace orlune {

/// One of the fourteen steps of the guided tour, in the tour's order. A step's index is what the saved progress
/// stores, so the order is fixed.
class HighlightTourStep {
public:
    enum Case {
        welcome,
        componentCard,
        componentDetail,
        inlineOption,
        optionEditor,
        addComponent,
        addScreen,
        general,
        menuOverview,
        menuArm,
        menuKeepAwake,
        menuDurations,
        menuNavigation,
        finish,
    };

    static constexpr int count = 14;
    static constexpr int lastIndex = count - 1;
    /// The built-in component the tour shows as its example.
    static constexpr QStringView demonstrationComponentID = u"agentLight";

    constexpr HighlightTourStep(Case step) : m_case(step) { }
    constexpr operator Case() const { return m_case; }

    /// All steps, in order.
    static const std::array<HighlightTourStep, count> &allCases();
    /// Exactly the raw strings; anything else is none.
    static std::optional<HighlightTourStep> fromRawValue(QStringView raw);
    /// The step at an index clamped into 0...13.
    static HighlightTourStep at(qint64 index);

    int index() const { return int(m_case); }
    QString rawValue() const;
    /// The coach's heading, text and primary button.
    QString title() const;
    QString explanation() const;
    QString nextTitle() const;
    /// The registered tour target the spotlight looks for; menu steps have none.
    std::optional<QString> target() const;
    /// Shown in the menu panel rather than over the settings.
    bool isMenu() const;

private:
    Case m_case;
};

} // namespace orlune
