#pragma once

#include <QQuickItem>

#include <optional>

class QQmlEngine;

namespace orlune {

class ScreenLibraryLoader;

/// The page content of a compiled screen: the view its library makes, or the card that says which step of loading
/// failed. It loads once, when made; the screen page makes a new one when the library file changes.
class CompiledScreenView : public QQuickItem {
    Q_OBJECT
    Q_PROPERTY(bool dark READ dark WRITE setDark)
public:
    CompiledScreenView(ScreenLibraryLoader &loader, QQmlEngine &engine, const QString &libraryPath,
                       const QString &className, const QString &screenTitle, QQuickItem *parent = nullptr);

    /// The sentence on the card, or nothing when the library's view is shown.
    const std::optional<QString> &failure() const { return m_failure; }
    /// What fills the view: the library's item or the card.
    QQuickItem *content() const { return m_content; }

    /// Kept on the library's item as "orluneDark", which the prompt tells screens to follow.
    void setDark(bool dark);
    bool dark() const { return m_dark; }

protected:
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    QQuickItem *makeCard(QQmlEngine &engine, const QString &screenTitle);

    std::optional<QString> m_failure;
    QQuickItem *m_content = nullptr;
    bool m_dark = false;
};

} // namespace orlune
