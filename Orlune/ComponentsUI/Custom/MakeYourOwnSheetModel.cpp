#include "Orlune/ComponentsUI/Custom/MakeYourOwnSheetModel.h"

#include "Orlune/Components/Custom/ComponentPrompts.h"
#include "Orlune/Components/Custom/ComponentStore.h"

#include <QDesktopServices>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace orlune {

MakeYourOwnSheetModel::MakeYourOwnSheetModel(ComponentStore &store, Clock &clock, std::function<bool()> tourShown)
    : m_store(store)
    , m_clock(clock)
    , m_tourShown(std::move(tourShown))
{
}

QString MakeYourOwnSheetModel::prompt() const
{
    return ComponentPrompts::newComponent();
}

QString MakeYourOwnSheetModel::copyLabel() const
{
    return m_copied ? u"Copied"_s : u"Copy prompt"_s;
}

void MakeYourOwnSheetModel::copy()
{
    if (m_tourShown())
        return;
    m_store.copyPrompt(prompt());
    setCopied(true);
    m_copyReset = m_clock.after(2s, [this] { setCopied(false); });
}

void MakeYourOwnSheetModel::revealFolder()
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(m_store.componentsFolder()));
}

void MakeYourOwnSheetModel::closed()
{
    m_copyReset.reset();
    setCopied(false);
}

void MakeYourOwnSheetModel::setCopied(bool copied)
{
    if (std::exchange(m_copied, copied) != copied)
        emit copyLabelChanged();
}

} // namespace orlune
