#include "Orlune/Screens/ScreenTitleOrder.h"

#include <algorithm>

namespace orlune {

namespace {

/// The digit run starting at `position`, without its leading zeros; `position` moves past it.
QStringView digitRun(const QString &text, qsizetype &position)
{
    const qsizetype start = position;
    while (position < text.size() && text[position].isDigit())
        ++position;
    QStringView run = QStringView(text).mid(start, position - start);
    while (run.size() > 1 && run.front() == u'0')
        run = run.mid(1);
    return run;
}

} // namespace

int compareTitles(const QString &left, const QString &right)
{
    qsizetype l = 0;
    qsizetype r = 0;
    while (l < left.size() && r < right.size()) {
        if (left[l].isDigit() && right[r].isDigit()) {
            const QStringView leftRun = digitRun(left, l);
            const QStringView rightRun = digitRun(right, r);
            if (leftRun.size() != rightRun.size())
                return leftRun.size() < rightRun.size() ? -1 : 1;
            if (const int order = leftRun.compare(rightRun); order != 0)
                return order;
            continue;
        }
        const char16_t a = left[l].toCaseFolded().unicode();
        const char16_t b = right[r].toCaseFolded().unicode();
        if (a != b)
            return a < b ? -1 : 1;
        ++l;
        ++r;
    }
    const qsizetype leftRest = left.size() - l;
    const qsizetype rightRest = right.size() - r;
    return leftRest == rightRest ? 0 : (leftRest < rightRest ? -1 : 1);
}

void sortByTitle(QList<CustomScreen> &screens)
{
    std::ranges::stable_sort(screens, [](const CustomScreen &left, const CustomScreen &right) {
        return compareTitles(left.title, right.title) < 0;
    });
}

} // namespace orlune
