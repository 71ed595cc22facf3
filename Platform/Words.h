#pragma once

#include <QRegularExpression>
#include <QString>

#include <span>
#include <vector>

namespace orlune::platform {

/// How the platform names the machine and its own programs in what a user reads. The product's texts are written in
/// a Mac's words; `say` puts whole phrases of them ("your Mac", "Reveal in Finder") into the platform's and leaves
/// every other word as it stands, "MacBook" and the support folder's name included.
class Words {
public:
    struct Phrase {
        QStringView mac;
        QStringView here;
    };

    /// A Mac's words: every text as it stands.
    Words() = default;
    /// The first phrase that matches at a place wins, so a longer phrase comes before the shorter one it holds.
    explicit Words(std::span<const Phrase> phrases);

    QString say(const QString &text) const;

    /// Empty for a Mac's words; otherwise a short text that changes whenever the phrases do, so that what was once
    /// written in them can tell whether it still says what they say.
    const QString &fingerprint() const { return m_fingerprint; }

private:
    QRegularExpression m_phrases;
    std::vector<QString> m_replacements;
    QString m_fingerprint;
};

} // namespace orlune::platform
