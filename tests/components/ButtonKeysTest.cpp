// The keys of buttons, beyond what the window tables press: Enter from the keypad on the
// focused button presses it once, also under a key preview; a held Enter presses nothing;
// Enter in a field presses a dialog's default button, which is drawn on the focused button.
#include "components/ButtonKeys.h"
#include "components/KeyPreview.h"

#include "tests/qtsupport/ButtonPress.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <map>

namespace {

// An edit and two push buttons on Window, shown; each click counted by name.
struct TPanel {
    explicit TPanel(QWidget& window)
        : Edit(new QLineEdit(&window)),
          First(new QPushButton("First", &window)),
          Second(new QPushButton("Second", &window))
    {
        auto* layout = new QVBoxLayout(&window);
        for (QWidget* w : std::initializer_list<QWidget*>{Edit, First, Second})
            layout->addWidget(w);
        for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{First, Second})
            QObject::connect(b, &QAbstractButton::clicked, b, [this, b] { ++Clicks[b->text()]; });
        TestSupport::ShowActive(&window);
    }
    QLineEdit* Edit;
    QPushButton* First;
    QPushButton* Second;
    std::map<QString, int> Clicks;
};

}  // namespace

TEST(ButtonKeys, OutsideDialogsAndUnderAKeyPreviewTheFocusedButtonTakesEnterOnce)
{
    QWidget window;
    TPanel p(window);
    int previewed = 0;
    new TKeyPreview(&window, [&](QObject*, QKeyEvent* key) {
        const bool takes = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;  // a window that takes it
        previewed += key->type() == QEvent::KeyPress && takes ? 1 : 0;
        return takes;
    });
    UseButtonKeys(window);
    UseButtonKeys(window);  // a second call is still one rule

    ASSERT_TRUE(TestSupport::TabTo(p.Second));
    QTest::keyClick(p.Second, Qt::Key_Enter, Qt::KeypadModifier);
    // A held Enter (from the window before) presses nothing; neither does Enter in the edit of
    // a window without a default button, which the preview sees.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(p.Second, &repeat);
    ASSERT_TRUE(TestSupport::TabTo(p.Edit));
    QTest::keyClick(p.Edit, Qt::Key_Return);
    EXPECT_EQ(p.Clicks, (std::map<QString, int>{{"Second", 1}}));
    EXPECT_EQ(previewed, 1);
}

TEST(ButtonKeys, ADialogsDefaultIsPressedFromAnEditAndDrawnOnTheFocusedButton)
{
    QDialog dialog;
    TPanel p(dialog);
    UseButtonKeys(dialog, p.Second);
    EXPECT_TRUE(p.Second->isDefault());

    ASSERT_TRUE(TestSupport::TabTo(p.First));
    EXPECT_TRUE(p.First->isDefault());
    EXPECT_FALSE(p.Second->isDefault());
    QTest::keyClick(p.First, Qt::Key_Return);
    EXPECT_EQ(p.Clicks, (std::map<QString, int>{{"First", 1}}));

    ASSERT_TRUE(TestSupport::TabTo(p.Edit));
    EXPECT_FALSE(p.First->isDefault());
    EXPECT_TRUE(p.Second->isDefault());
    QTest::keyClick(p.Edit, Qt::Key_Return);
    EXPECT_EQ(p.Clicks, (std::map<QString, int>{{"First", 1}, {"Second", 1}}));
}
