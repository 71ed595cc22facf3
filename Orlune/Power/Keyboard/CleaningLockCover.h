#pragma once

#include <QString>

#include <memory>
#include <vector>

class QQuickView;

namespace orlune {

/// A black panel over every screen, above everything, with the cleaning lock's countdown. Nothing without screens.
class CleaningLockCover {
public:
    static std::unique_ptr<CleaningLockCover> show(const QString &text);
    ~CleaningLockCover();

    void setText(const QString &text);

private:
    CleaningLockCover() = default;

    std::vector<std::unique_ptr<QQuickView>> m_panels;
};

} // namespace orlune
