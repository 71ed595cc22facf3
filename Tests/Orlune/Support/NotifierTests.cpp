#include "Orlune/Support/Notifier.h"
#include "Tests/Support/Testing.h"

#include <QThread>

namespace orlune::test {

namespace {

TEST(Notifier, APostIsLoggedAndDeliveredOnTheMainThread)
{
    Notifier notifier;
    notifier.post(u"Orlune"_s, u"not shown yet"_s, false);
    EXPECT_TRUE(logged(u"notification: Orlune \u2014 not shown yet"_s));

    QThread *deliveredOn = nullptr;
    QString delivered;
    notifier.setDelivery([&](const QString &title, const QString &body, bool sound) {
        deliveredOn = QThread::currentThread();
        delivered = title + u'/' + body + (sound ? u"/sound"_s : QString());
    });
    std::thread([&] { notifier.post(u"Work done"_s, u"Claude finished"_s, true); }).join();
    ASSERT_TRUE(eventually([&] { return !delivered.isEmpty(); }));
    EXPECT_EQ(delivered, u"Work done/Claude finished/sound");
    EXPECT_EQ(deliveredOn, QCoreApplication::instance()->thread());
}

} // namespace

} // namespace orlune::test
