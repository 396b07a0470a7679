// The application object of TblMnt. It is the general error display: an
// exception that reaches the event loop from any handler is shown in an
// error box with its own text, and the event loop goes on, so the settings
// and memory slots still reach their files when the window closes.
#pragma once

#include <QApplication>

class TTblMntApplication : public QApplication {
    Q_OBJECT
public:
    TTblMntApplication(int& argc, char** argv);
    bool notify(QObject* Receiver, QEvent* Event) override;
};
