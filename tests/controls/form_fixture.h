// A shown, active top-level window for widget tests: keyboard focus only
// exists in the active window, also on the offscreen platform.
#pragma once

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

class TShownForm {
public:
    explicit TShownForm(const char* Name = "FormTest")
    {
        Form.setObjectName(QString::fromLatin1(Name));
        Form.resize(400, 300);
    }
    // Call after the controls are placed.
    bool Show()
    {
        Form.show();
        Form.activateWindow();
        return QTest::qWaitForWindowActive(&Form);
    }
    QWidget Form;
};
