// The program's one modal message window: OK, Yes/No or the save question's three buttons, a
// question, information or error picture, every text from the interface strings.
#pragma once

#include <QDialog>
#include <QString>

class TWideStrings;
class QLabel;
class QPushButton;

class TfMessage : public QDialog {
    Q_OBJECT
public:
    explicit TfMessage(QWidget* owner = nullptr);

    QLabel* lMessage;
    QLabel* ImageQuestion;
    QLabel* ImageInfo;
    QLabel* ImageError;
    QPushButton* bOk;
    QPushButton* bYes;
    QPushButton* bNo;
    QPushButton* bCancel;  // the save question's third answer: nothing is done

    void bOkClick();
    void bYesClick();
    void bNoClick();
    void bCancelClick();

protected:
    // UniFormKeyDown: Escape, and Enter while no button has the focus (a button takes its own
    // Enter, as everywhere).
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;  // opens centred on its owner, inside the screen
    void closeEvent(QCloseEvent* event) override;

private:
    bool UniFormKeyDown(const QKeyEvent& event);
    // The first button shown; Enter presses it while no button has the focus.
    QPushButton* DefaultButton() const;
    // Sizes the form to its whole text inside the work area, the buttons below the text.
    void FitToText();
    // The shown buttons below the text: OK in the middle, the others at the right, each wide
    // enough for its caption. Returns the width they need.
    int PlaceButtons(int top, int formWidth);
};

// The button set of a question whose No would lose the user's work: Save (6), Don't save (7)
// and Cancel (2, as closing the form through its title bar).
constexpr int kSaveQuestionButtons = 2;

// Buttons: 0 OK, 1 Yes/No, 2 Save/Don't save/Cancel, other: none. Icon: 0 question,
// 1 information, 2 error, other: none. Returns 1 OK, 6 Yes (Save), 7 No (Don't save), 2 Cancel
// or closed through the title bar.
int ShowMessageForm(QWidget* owner, const QString& text, const TWideStrings& strings, int buttons, int icon);
