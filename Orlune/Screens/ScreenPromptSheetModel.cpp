#include "Orlune/Screens/ScreenPromptSheetModel.h"

#include "Orlune/Screens/CustomScreenStore.h"
#include "Orlune/Screens/ScreenPrompt.h"
#include "Shared/Foundation/Files.h"

#include <QDir>

namespace orlune {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

ScreenPromptSheetModel::ScreenPromptSheetModel(CustomScreenStore &store, Clock &clock,
                                               std::optional<CustomScreen> screen, Hooks hooks)
    : m_store(store)
    , m_clock(clock)
    , m_screen(std::move(screen))
    , m_hooks(std::move(hooks))
    , m_promptID(m_screen ? m_screen->id : QUuid::createUuid())
{
    m_storeChanged = connect(&store, &CustomScreenStore::changed, this, &ScreenPromptSheetModel::changed);
}

ScreenPromptSheetModel::~ScreenPromptSheetModel() = default;

QString ScreenPromptSheetModel::title() const
{
    return m_screen ? u"Edit screen with your agent"_s : u"Make your own screen"_s;
}

QString ScreenPromptSheetModel::caption() const
{
    return m_screen ? u"WHAT SHOULD CHANGE?"_s : u"WHAT SHOULD IT DO?"_s;
}

QString ScreenPromptSheetModel::placeholder() const
{
    return m_screen ? u"Describe an edit to this screen"_s : u"A live weather screen for my city"_s;
}

void ScreenPromptSheetModel::setRequest(const QString &request)
{
    if (request == m_request)
        return;
    m_request = request;
    emit changed();
}

QString ScreenPromptSheetModel::prompt() const
{
    return ScreenPrompt::text(m_screen, m_promptID, m_request, m_store.screensFolder());
}

QString ScreenPromptSheetModel::copyLabel() const
{
    return m_copied ? u"Copied"_s : u"Copy prompt"_s;
}

QString ScreenPromptSheetModel::lastError() const
{
    return m_store.lastError().value_or(QString());
}

void ScreenPromptSheetModel::appeared()
{
    (void)Files::createDirectory(m_store.folderPath(m_promptID));
}

void ScreenPromptSheetModel::disappeared()
{
    // Only an empty folder goes: one that the agent has begun to fill, or an existing screen's, stays.
    QDir().rmdir(m_store.folderPath(m_promptID));
    m_copyReset.reset();
}

void ScreenPromptSheetModel::copy()
{
    if (m_hooks.tourShown())
        return;
    if (m_hooks.putOnPasteboard)
        m_hooks.putOnPasteboard(prompt());
    m_copied = true;
    m_copyReset = m_clock.after(2s, [this] {
        m_copied = false;
        emit changed();
    });
    emit changed();
}

} // namespace orlune
