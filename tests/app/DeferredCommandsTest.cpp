// Commands that wait for the modal windows: one that fails is reported once through the
// application's error message, the ones after it still run in their order, and the caller
// that asked for it goes on.
#include "app/DeferredCommands.h"
#include "app/LexApplication.h"
#include "tests/qtsupport/ModalAnswer.h"

#include <QDialog>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

TEST(DeferredCommands, AFailingCommandIsReportedOnceAndTheOnesAfterItRun)
{
    auto* app = qobject_cast<TLexApplication*>(qApp);
    ASSERT_NE(app, nullptr);
    TDeferredCommands deferred;
    QObject context;
    std::vector<int> ran;
    const int caught = app->CaughtCount();

    // Run at once: the failure does not reach the caller, and what the command asked for runs.
    TestSupport::ClickInNextModal("bOk");
    EXPECT_NO_THROW(deferred.Run(&context, [&] {
        deferred.Run(&context, [&] { ran.push_back(2); });
        ran.push_back(1);
        throw std::runtime_error("the first one fails");
    }));
    EXPECT_EQ(TestSupport::LastModalText(), "the first one fails");
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    EXPECT_EQ(app->CaughtCount(), caught + 1);
    EXPECT_EQ(deferred.Waiting(), 0u);

    // Held back by a modal window, then run in the order they came.
    ran.clear();
    QDialog modal;
    QTimer::singleShot(0, &modal, [&] {
        deferred.Run(&context, [&] {
            ran.push_back(1);
            throw 42;  // not even a std::exception
        });
        deferred.Run(&context, [&] { ran.push_back(2); });
        deferred.Run(&context, [&] { ran.push_back(3); });
        EXPECT_TRUE(ran.empty());
        TestSupport::ClickInNextModal("bOk");  // the error message, once the dialog has gone
        modal.accept();
    });
    modal.exec();
    EXPECT_TRUE(QTest::qWaitFor([&] { return ran.size() == 3u; }, 60000));
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(app->CaughtCount(), caught + 2);
    EXPECT_EQ(deferred.Waiting(), 0u);
}
