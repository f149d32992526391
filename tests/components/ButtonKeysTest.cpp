// The keys of buttons, the same in every window: Enter and Space on the focused button press
// it (also under a key preview, also outside dialogs); Enter elsewhere presses a dialog's
// default button, which is drawn on the focused button.
#include "components/ButtonKeys.h"
#include "components/KeyPreview.h"

#include "tests/qtsupport/ButtonPress.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <map>

namespace {

struct TPanel {
    QLineEdit* Edit;
    QPushButton* First;
    QPushButton* Second;
    QToolButton* Tool;
    std::map<QString, int> Clicks;
};

// An edit, two push buttons and a tool button on Window, each click counted by name.
TPanel Fill(QWidget& window)
{
    auto* layout = new QVBoxLayout(&window);
    TPanel p{new QLineEdit(&window),
             new QPushButton("First", &window),
             new QPushButton("Second", &window),
             new QToolButton(&window),
             {}};
    p.Tool->setText("Tool");
    for (QWidget* w : std::initializer_list<QWidget*>{p.Edit, p.First, p.Second, p.Tool})
        layout->addWidget(w);
    TestSupport::ShowActive(&window);
    return p;
}

void Count(TPanel& p)
{
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{p.First, p.Second, p.Tool})
        QObject::connect(b, &QAbstractButton::clicked, [&p, b] { ++p.Clicks[b->text()]; });
}

}  // namespace

TEST(ButtonKeys, OutsideDialogsAndUnderAKeyPreviewTheFocusedButtonTakesEnterAndSpace)
{
    QWidget window;
    TPanel p = Fill(window);
    Count(p);
    int previewed = 0;
    new TKeyPreview(&window, [&](QObject*, QKeyEvent* key) {
        const bool takes = key->key() == Qt::Key_Return || key->key() == Qt::Key_Space;  // a window that takes both
        previewed += key->type() == QEvent::KeyPress && takes ? 1 : 0;
        return takes;
    });
    UseButtonKeys(window);
    UseButtonKeys(window);  // a second call is still one rule

    ASSERT_TRUE(TestSupport::TabTo(p.Second));
    QTest::keyClick(p.Second, Qt::Key_Return);
    QTest::keyClick(p.Second, Qt::Key_Enter, Qt::KeypadModifier);
    QTest::keyClick(p.Second, Qt::Key_Space);
    EXPECT_EQ(p.Clicks["Second"], 3);
    ASSERT_TRUE(TestSupport::TabTo(p.Tool));
    QTest::keyClick(p.Tool, Qt::Key_Return);
    EXPECT_EQ(p.Clicks["Tool"], 1);
    EXPECT_EQ(previewed, 0);

    // A held Enter (from the window before) presses nothing; neither does Enter in the edit of
    // a window without a default button, which the preview sees.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(p.Tool, &repeat);
    ASSERT_TRUE(TestSupport::TabTo(p.Edit));
    QTest::keyClick(p.Edit, Qt::Key_Return);
    EXPECT_EQ(p.Clicks, (std::map<QString, int>{{"Second", 3}, {"Tool", 1}}));
    EXPECT_EQ(previewed, 1);
}

TEST(ButtonKeys, ADialogsDefaultIsPressedFromAnEditAndDrawnOnTheFocusedButton)
{
    QDialog dialog;
    TPanel p = Fill(dialog);
    Count(p);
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
