#include "Shared/Foundation/Bundle.h"

#include "Shared/Foundation/Text.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace orlune {

Bundle Bundle::current()
{
    const QString parent = QFileInfo(QCoreApplication::applicationDirPath()).path();
    return Bundle(parent.endsWith(u"/Contents") ? QFileInfo(parent).path() : parent + u"/Orlune.app"_s);
}

QString Bundle::identifier()
{
    return u"orlune.app"_s;
}

QString Bundle::version()
{
    return QStringLiteral(ORLUNE_VERSION);
}

QString Bundle::application() const
{
    return m_path + u"/Contents/MacOS/Orlune"_s;
}

QString Bundle::helper() const
{
    return m_path + u"/Contents/MacOS/OrluneHelper"_s;
}

QString Bundle::watchdog() const
{
    return m_path + u"/Contents/MacOS/OrluneWatchdog"_s;
}

QString Bundle::componentTool() const
{
    return m_path + u"/Contents/Helpers/orlune-component"_s;
}

QString Bundle::resources() const
{
    return m_path + u"/Contents/Resources"_s;
}

} // namespace orlune
