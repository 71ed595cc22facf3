#pragma once

#include <QStringList>

#include <optional>

namespace orlune {

/// orlune-component: creates, checks and previews the component folders that people and their agents write. It works on
/// the folders alone and never talks to the running application.
class ComponentTool {
public:
    enum Status { success = 0, failure = 1, wrongUsage = 2 };

    /// `programPath` is how the tool was started, which tells where its developer tree may lie.
    explicit ComponentTool(QString programPath) : m_programPath(std::move(programPath)) { }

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
    QString m_root;
};

} // namespace orlune
