#include "Orlune/Screens/CompiledScreenView.h"

#include "Orlune/Screens/ScreenLibraryLoader.h"

#include <QQmlComponent>
#include <QQmlEngine>

namespace orlune {

using namespace Qt::StringLiterals;

CompiledScreenView::CompiledScreenView(ScreenLibraryLoader &loader, QQmlEngine &engine, const QString &libraryPath,
                                       const QString &className, const QString &screenTitle, QQuickItem *parent)
    : QQuickItem(parent)
{
    auto loaded = loader.load(libraryPath, className);
    if (loaded) {
        m_content = loaded->release();
    } else {
        m_failure = loaded.error();
        m_content = makeCard(engine, screenTitle);
    }
    if (m_content) {
        m_content->setParent(this);
        m_content->setParentItem(this);
        m_content->setSize(size());
    }
}

QQuickItem *CompiledScreenView::makeCard(QQmlEngine &engine, const QString &screenTitle)
{
    QQmlComponent component(&engine, QUrl(u"qrc:/Orlune/Screens/ScreenFailureCard.qml"_s));
    QObject *made =
        component.createWithInitialProperties({{u"screenTitle"_s, screenTitle}, {u"message"_s, *m_failure}});
    auto *card = qobject_cast<QQuickItem *>(made);
    if (!card) {
        qWarning().noquote() << "The failure card of a compiled screen could not be made:" << component.errorString();
        delete made;
    }
    return card;
}

void CompiledScreenView::setDark(bool dark)
{
    m_dark = dark;
    if (!m_failure && m_content)
        m_content->setProperty("orluneDark", dark);
}

void CompiledScreenView::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (m_content)
        m_content->setSize(newGeometry.size());
}

} // namespace orlune
