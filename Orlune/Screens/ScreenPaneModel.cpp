#include "Orlune/Screens/ScreenPaneModel.h"

#include "Orlune/Components/Engine/Catalog/ComponentCatalog.h"
#include "Orlune/Screens/CompiledScreenView.h"
#include "Orlune/Screens/CustomScreenStore.h"
#include "Orlune/Settings/Model/SettingsModel.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QUrl>

namespace orlune {

using namespace Qt::StringLiterals;

namespace {

QVariantMap componentRow(const QString &id, const platform::Words &words)
{
    const ComponentDefinition *definition = ComponentCatalog::definition(id);
    return {{u"id"_s, id},
            {u"known"_s, definition != nullptr},
            {u"name"_s, definition ? definition->name : QString()},
            {u"tagline"_s, definition ? words.say(definition->tagline) : QString()}};
}

/// The screen's notes are the user's own, said as written; only the catalogue's texts are the platform's.
QVariantList sectionList(const CustomScreen &screen, const platform::Words &words)
{
    QVariantList sections;
    for (const CustomScreenSection &section : screen.sections) {
        QVariantList blocks;
        for (const CustomScreenBlock &block : section.blocks) {
            QVariantList rows;
            for (const QString &id : block.componentIDs)
                rows.append(componentRow(id, words));
            blocks.append(QVariantMap{{u"kind"_s, kindName(block.kind)}, {u"note"_s, block.note}, {u"rows"_s, rows}});
        }
        sections.append(QVariantMap{{u"title"_s, section.title.isEmpty() ? u"SECTION"_s : section.title.toUpper()},
                                    {u"blocks"_s, blocks}});
    }
    return sections;
}

void putOnPasteboard(const QString &text)
{
    if (auto *gui = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        gui->clipboard()->setText(text);
}

} // namespace

ScreenPaneModel::ScreenPaneModel(CustomScreenStore &store, SettingsModel &settings, ScreenLibraryLoader &loader,
                                 Clock &clock, std::function<bool()> tourShown)
    : m_store(store)
    , m_settings(settings)
    , m_loader(loader)
    , m_clock(clock)
    , m_tourShown(std::move(tourShown))
{
    // Whoever asks for a tab (a URL, the tour, the switcher), the pane of a screen that is not there is never shown.
    connect(&store, &CustomScreenStore::changed, this, &ScreenPaneModel::leaveMissingScreen);
    connect(&store, &CustomScreenStore::changed, this, &ScreenPaneModel::changed);
    connect(&settings, &SettingsModel::tabChanged, this, &ScreenPaneModel::leaveMissingScreen);
    connect(&settings, &SettingsModel::tabChanged, this, &ScreenPaneModel::changed);
    connect(&settings, &SettingsModel::showScreenPromptChanged, this, &ScreenPaneModel::presentPromptSheet);
    connect(&settings, &SettingsModel::showScreenEditorChanged, this, &ScreenPaneModel::presentEditorSheet);
}

ScreenPaneModel::~ScreenPaneModel()
{
    if (m_promptSheet)
        m_promptSheet->disappeared();
}

QString ScreenPaneModel::screensFolderUrl() const
{
    return QUrl::fromLocalFile(m_store.screensFolder()).toString();
}

void ScreenPaneModel::presentPromptSheet()
{
    if (m_promptSheet)
        m_promptSheet->disappeared();
    // Destroyed later: QML may still hold the old sheet while it takes the change in.
    if (m_promptSheet)
        m_promptSheet.release()->deleteLater();
    if (m_settings.showScreenPrompt()) {
        const std::optional<QUuid> id = m_settings.screenPromptID();
        m_promptSheet =
            std::make_unique<ScreenPromptSheetModel>(m_store, m_clock, id ? m_store.screen(*id) : std::nullopt,
                                                     ScreenPromptSheetModel::Hooks{putOnPasteboard, m_tourShown});
        QJSEngine::setObjectOwnership(m_promptSheet.get(), QJSEngine::CppOwnership);
        m_promptSheet->appeared();
    }
    emit promptSheetChanged();
}

void ScreenPaneModel::presentEditorSheet()
{
    if (m_editorSheet)
        m_editorSheet.release()->deleteLater();
    if (m_settings.showScreenEditor()) {
        const std::optional<QUuid> id = m_settings.screenEditorID();
        m_editorSheet =
            std::make_unique<ScreenEditorModel>(m_store, m_settings, id ? m_store.screen(*id) : std::nullopt);
        QJSEngine::setObjectOwnership(m_editorSheet.get(), QJSEngine::CppOwnership);
    }
    emit editorSheetChanged();
}

QVariantList ScreenPaneModel::tabs() const
{
    QVariantList tabs;
    for (const CustomScreen &screen : m_store.screens()) {
        tabs.append(QVariantMap{
            {u"id"_s, CustomScreenRoute::tab(screen.id)}, {u"title"_s, screen.title}, {u"icon"_s, screen.icon}});
    }
    return tabs;
}

QVariantMap ScreenPaneModel::current() const
{
    const std::optional<CustomScreen> screen = m_store.screen(m_settings.tab());
    if (!screen)
        return {{u"exists"_s, false}};
    const std::optional<QString> library = m_store.libraryPath(*screen);
    const QFileInfo file(library.value_or(QString()));
    const bool libraryReady = library && file.isFile();
    const double modified = libraryReady ? file.lastModified().toMSecsSinceEpoch() / 1000.0 : 0.0;
    const bool empty =
        std::ranges::all_of(screen->sections, [](const auto &section) { return section.blocks.isEmpty(); });
    return {
        {u"exists"_s, true},
        {u"id"_s, lowerUuidText(screen->id)},
        {u"title"_s, screen->title},
        {u"subtitle"_s, screen->subtitle},
        {u"compiled"_s, screen->swift.has_value()},
        {u"libraryReady"_s, libraryReady},
        {u"libraryPath"_s, library.value_or(QString())},
        {u"className"_s, screen->swift ? screen->swift->className : QString()},
        // A rebuilt library gets a new view, made from the library loaded first.
        {u"identity"_s, library.value_or(QString()) + u'-' + QString::number(modified, 'f', 3)},
        {u"empty"_s, empty},
        {u"sections"_s, sectionList(*screen, m_settings.words())},
    };
}

bool ScreenPaneModel::canCreateAnother() const
{
    return m_store.canCreateAnother();
}

void ScreenPaneModel::editWithAgent()
{
    if (const std::optional<CustomScreen> screen = m_store.screen(m_settings.tab()))
        m_settings.beginScreenPrompt(screen->id);
}

void ScreenPaneModel::createScreen()
{
    m_settings.beginScreenPrompt(std::nullopt);
}

void ScreenPaneModel::deleteScreen(const QString &id)
{
    const std::optional<QUuid> uuid = uuidFromText(id);
    const std::optional<CustomScreen> screen = uuid ? m_store.screen(*uuid) : std::nullopt;
    if (!screen)
        return;
    m_store.remove(screen->id);
    m_settings.setTab(u"components"_s);
}

void ScreenPaneModel::leaveMissingScreen()
{
    if (m_settings.tab().startsWith(CustomScreenRoute::prefix) && !m_store.screen(m_settings.tab()))
        m_settings.setTab(u"components"_s);
}

QQuickItem *ScreenPaneModel::showCompiled(QQuickItem *host)
{
    const std::optional<CustomScreen> screen = m_store.screen(m_settings.tab());
    QQmlEngine *engine = qmlEngine(host);
    if (!host || !engine || !screen || !screen->swift)
        return nullptr;
    auto *view = new CompiledScreenView(m_loader, *engine, m_store.libraryPath(*screen).value_or(QString()),
                                        screen->swift->className, screen->title, host);
    view->setSize(host->size());
    connect(host, &QQuickItem::widthChanged, view, [view, host] { view->setSize(host->size()); });
    connect(host, &QQuickItem::heightChanged, view, [view, host] { view->setSize(host->size()); });
    return view;
}

} // namespace orlune
