#include "Orlune/Screens/ScreenLibraryLoader.h"

#include <QQuickItem>

#include <dlfcn.h>

namespace orlune {

using namespace Qt::StringLiterals;

namespace {

using ViewFactory = QObject *(*)();

} // namespace

Result<std::unique_ptr<QQuickItem>, QString> ScreenLibraryLoader::load(const QString &libraryPath,
                                                                       const QString &className)
{
    void *handle = m_handles.value(libraryPath);
    if (!handle) {
        handle = dlopen(QFile::encodeName(libraryPath).constData(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char *reason = dlerror();
            return reason ? QString::fromLocal8Bit(reason) : u"The bundle could not be opened."_s;
        }
        m_handles.insert(libraryPath, handle);
    }
    // The class symbol is only looked up, never called, whatever it names.
    const QByteArray classSymbol = className.toUtf8();
    if (!dlsym(handle, classSymbol.constData()))
        return u"The controller class "_s + className + u" was not found in Screen.dylib."_s;
    const auto factory =
        reinterpret_cast<ViewFactory>(dlsym(handle, (classSymbol + "_makeViewController").constData()));
    if (!factory)
        return className + u" does not expose makeViewController()."_s;
    std::unique_ptr<QObject> made(factory());
    if (!qobject_cast<QQuickItem *>(made.get()))
        return u"makeViewController() did not return a QQuickItem."_s;
    return std::unique_ptr<QQuickItem>(static_cast<QQuickItem *>(made.release()));
}

} // namespace orlune
