// A visible mark on a framed control (the word list, the article pane) while it has the
// keyboard: its frame is drawn in the highlight colour.
#pragma once

#include <QObject>

class QFrame;

class TFocusMark : public QObject {
public:
    // Owned by Frame; marks it from now on.
    explicit TFocusMark(QFrame& frame);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QFrame& frame_;
};
