#include "Orlune/Guide/HighlightTourStep.h"

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace orlune {

namespace {

struct StepRow {
    QStringView raw;
    QStringView title;
    QStringView nextTitle;
    QStringView target; // empty: none
    bool isMenu;
    QStringView explanation;
};

// In the tour's order; the index is the stored step.
constexpr std::array<StepRow, HighlightTourStep::count> rows{{
    {u"welcome", u"Meet Orlune, right here", u"Next", u"componentsIntro", false,
     u"Orlune lets you choose when your Mac stays awake, including with the lid closed. Components add small, "
     u"specific behaviours. This tour points at the real controls; it won't arm your Mac or turn anything on."},
    {u"componentCard", u"One component, one job", u"Open this component", u"componentCard", false,
     u"We'll look at just Agent Light. Its name and short description tell you its job. Click the card to see the "
     u"details. The switch is separate: it enables the component, and we won't touch it."},
    {u"componentDetail", u"The explanation is the setting", u"Next", u"componentDetail", false,
     u"The card opens into this detail page. Read what the component does and when it runs. Agent Light can show an "
     u"agent's state in the menu bar. The highlighted value lives inside its explanation."},
    {u"inlineOption", u"These words are controls", u"Try the editor", u"inlineOption", false,
     u"Hover over the highlighted time to reveal the arrows. Use them to step the value, drag the number to scrub, "
     u"or double-click it to type. You can practise here: this tour uses a temporary value, not your saved setting."},
    {u"optionEditor", u"Try changing a value", u"Next", u"optionEditor", false,
     u"This is the same inline number editor used by components. Type minutes and press Return to accept, or Escape "
     u"to cancel. The practice value is discarded when the tour ends."},
    {u"addComponent", u"Add a capability", u"Next", u"addComponent", false,
     u"Make Your Own is where you describe a small capability to your coding agent. Orlune supplies a bounded "
     u"prompt, then validates the files your agent creates. Nothing is built or enabled just by opening this form."},
    {u"addScreen", u"Add a whole screen", u"Next", u"addScreen", false,
     u"A screen is a new tab, not another component switch. Describe a page\u2014such as live weather\u2014to your "
     u"agent. Orlune gives it the screen instructions and loads the finished page."},
    {u"general", u"The app-wide settings", u"Show the menu", u"general", false,
     u"General holds appearance, startup, helper setup, safety and support. Access is requested only when needed. "
     u"You can also replay this tour here. We won't change any of these settings."},
    {u"menuOverview", u"Your everyday menu", u"Next", u"", true,
     u"This is Orlune's real menu, under its menu-bar mark. It shows the controls available with your current "
     u"components. During the tour, menu actions are explanation-only."},
    {u"menuArm", u"Prepare for closing the lid", u"Next", u"", true,
     u"Arm Orlune prepares a closed-lid session. A manual menu arm normally ends when you reopen the lid. If you're "
     u"already armed, the menu shows Unarm instead; this tour leaves that session alone."},
    {u"menuKeepAwake", u"Stay awake with the lid open", u"Next", u"", true,
     u"Keep Awake With Lid Open prevents idle system sleep while the lid is open. It is separate from arming "
     u"closed-lid behaviour. Whether the display stays lit is a separate component option."},
    {u"menuDurations", u"Choose how long", u"Next", u"", true,
     u"The real submenu offers Indefinitely, 1 hour, 2 hours and 4 hours. A checkmark reflects a real active hold, "
     u"not a tour selection. We're only looking\u2014no duration is started."},
    {u"menuNavigation", u"Find your way back", u"Next", u"", true,
     u"Components opens your capabilities, Settings returns to General, and About has app information. Quit exits "
     u"Orlune and releases its holds. None of those menu actions runs during this tour."},
    {u"finish", u"You know your way around", u"Finish tour", u"general", false,
     u"That's the tour: components, their inline settings, your own components and screens, General, and the menu. "
     u"No component was enabled and no power setting was changed. Replay it from Getting Started whenever you "
     u"like."},
}};

const StepRow &row(HighlightTourStep step)
{
    return rows[size_t(step.index())];
}

} // namespace

const std::array<HighlightTourStep, HighlightTourStep::count> &HighlightTourStep::allCases()
{
    static const auto all = []<size_t... index>(std::index_sequence<index...>)
    {
        return std::array<HighlightTourStep, count>{HighlightTourStep(Case(index))...};
    }
    (std::make_index_sequence<count>());
    return all;
}

std::optional<HighlightTourStep> HighlightTourStep::fromRawValue(QStringView raw)
{
    const auto found = std::ranges::find(rows, raw, &StepRow::raw);
    if (found == rows.end())
        return std::nullopt;
    return HighlightTourStep(Case(found - rows.begin()));
}

HighlightTourStep HighlightTourStep::at(qint64 index)
{
    return Case(std::clamp<qint64>(index, 0, lastIndex));
}

QString HighlightTourStep::rawValue() const
{
    return row(*this).raw.toString();
}

QString HighlightTourStep::title() const
{
    return row(*this).title.toString();
}

QString HighlightTourStep::explanation() const
{
    return row(*this).explanation.toString();
}

QString HighlightTourStep::nextTitle() const
{
    return row(*this).nextTitle.toString();
}

std::optional<QString> HighlightTourStep::target() const
{
    const QStringView target = row(*this).target;
    return target.isEmpty() ? std::nullopt : std::optional(target.toString());
}

bool HighlightTourStep::isMenu() const
{
    return row(*this).isMenu;
}

} // namespace orlune
