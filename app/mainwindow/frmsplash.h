#pragma once
// frmSplash, the picture shown once when the main window first becomes active, on top of the
// program's windows. It closes itself after 2000 ms, or at once on a key press or a click on
// its picture.

#include <QWidget>

class QLabel;
class QTimer;

class frmSplash : public QWidget {
    Q_OBJECT
public:
    explicit frmSplash(QWidget* owner);

    void Form_KeyPress(int KeyAscii);
    void Image1_Click();
    void Timer1_Timer();

    QLabel* Image1 = nullptr; // the program's picture, the whole window
    QTimer* Timer1 = nullptr; // closes the splash

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Unloads the splash.
    void FermeSplash();
};

// Shows a new splash modeless over the owner, on top, as the main window's activation step
// does: it returns once the splash is painted, with Timer1 started at 2000 ms from then.
frmSplash* showSplash(QWidget* owner);
