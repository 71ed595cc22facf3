#pragma once

#include "Platform/Words.h"

#include <QStringList>

#include <optional>

namespace orlune {

/// orlune-component: creates, checks and previews the component folders that people and their agents write. It works on
/// the folders alone and never talks to the running application.
class ComponentTool {
public:
    enum Status { success = 0, failure = 1, wrongUsage = 2 };

    /// `programPath` is how the tool was started, which tells where its developer tree may lie. A new component's
    /// texts are written in the platform's `words`, as the application writes its starters.
    explicit ComponentTool(QString programPath, platform::Words words = {})
        : m_programPath(std::move(programPath))
        , m_words(std::move(words))
    {
    }

    /// The arguments without the program's name; gives the exit status.
    int run(QStringList arguments);

    static QString usage();
    static QString manifestLine(const QString &message);
    static QString manifestHint(const QString &text);

private:
    int createComponent(const QString &id);
    int checkComponent(const QString &id);
    int previewComponent(const QString &id);

    QString componentsRoot(const QString &rootArgument) const;
    QString repositoryRoot() const;
    /// Where the developer tree has no SDK, the one in the bundle's own kit serves.
    QString sdkFolder() const;
    QString referenceSprites() const;

    QString m_programPath;
    platform::Words m_words;
    QString m_root;
};

} // namespace orlune
