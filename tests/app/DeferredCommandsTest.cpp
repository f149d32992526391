// Commands that wait for the modal windows: one that fails is reported once through the
// application's error message, the ones after it still run in their order, and the caller
// that asked for it goes on.
#include "app/DeferredCommands.h"
#include "app/LexApplication.h"
#include "tests/qtsupport/ModalAnswer.h"

#include <QTest>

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
    QStringList said;
    for (int message = 0; message < 2; ++message) {
        TestSupport::AnswerNextModal([&](QWidget* form) {
            said << TestSupport::LastModalText();
            form->close();
        });
    }

    // The failures do not reach the caller, and what the first command asked for runs after it.
    EXPECT_NO_THROW(deferred.Run(&context, [&] {
        deferred.Run(&context, [&] {
            ran.push_back(2);
            throw 42;  // not even a std::exception
        });
        deferred.Run(&context, [&] { ran.push_back(3); });
        ran.push_back(1);
        throw std::runtime_error("the first one fails");
    }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return ran.size() == 3u; }, 60000));
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(said, (QStringList{"the first one fails", "Unknown error."}));
    EXPECT_EQ(app->CaughtCount(), caught + 2);
    EXPECT_EQ(deferred.Waiting(), 0u);
}
