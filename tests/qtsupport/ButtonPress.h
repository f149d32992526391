// Presses a window's buttons as a user does, by keyboard and by mouse, and tells what each
// press did: the table that holds every window to one rule, Enter and Space on the focused
// button do what a click on it does.
#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>

namespace TestSupport {

// One window of the table, made fresh (shown and active) for each press, with what it works on.
class TWindowUnderTest {
public:
    virtual ~TWindowUnderTest() = default;
    virtual QWidget* Window() = 0;
    // What a press changed outside the window: stored settings, files, the clipboard.
    virtual QString Effects() { return {}; }
    // The window's scratch folder, which differs from one fresh window to the next.
    virtual QString Folder() const { return {}; }
};
using TOpenWindow = std::function<std::unique_ptr<TWindowUnderTest>()>;

// Makes a T of Args for each press.
template <typename T, typename... A> TOpenWindow Opens(A... args)
{
    return [=] { return std::make_unique<T>(args...); };
}

// Shows Window and makes it the active one, as a window the user opened.
void ShowActive(QWidget* window);

// Presses Tab as a user does until Target has the focus; false when it never gets it.
bool TabTo(QWidget* target);

// The window's visible, enabled push and tool buttons, by object name.
QStringList ButtonsOf(const QWidget* window);

// The press that is a mouse click, not a key.
constexpr int kClick = 0;

// In a fresh window: Tab to the widget Name, then press Key there (or click it). Returns what
// the window shows (each named widget's state and contents), its effects and the modal windows
// the press opened (each answered with Escape); Before, when given, gets the same just before.
// Drops the modal answers still waiting when it returns.
QString Press(const TOpenWindow& open, const QString& name, int key, QString* before = nullptr);

// In the window's field Field, Enter does what a click on Default does and Escape what a
// click on Cancel does.
void ExpectFieldKeys(const TOpenWindow& open, const QString& field, const QString& defaultButton,
                     const QString& cancelButton);

// Enter and Space on Button do what a click on it does, and a click does something.
void ExpectKeysPressButton(const TOpenWindow& open, const QString& button);

// The same for every visible, enabled push and tool button of the window but those Elsewhere
// names (a click on them has no work in this state). Returns the buttons tried.
QStringList ExpectKeysPressButtons(const TOpenWindow& open, const QStringList& elsewhere = {});

// A question that Show opens modally and whose answer it returns: for each of its buttons, Tab
// to it, then Enter, Space or a click give the same answer. Returns the answers by button.
std::map<QString, int> ExpectQuestionButtons(const std::function<int()>& show);

}  // namespace TestSupport
