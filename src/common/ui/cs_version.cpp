/*
 * Appends the version mark to a form's title and moves the form to the top left, skipping both
 * when the title already ends with the mark.
 */
#include "common/ui/cs_version.h"

#include <QString>
#include <QWidget>

void Cs_ApplyVersionMark(QWidget* Form)
{
    const QString Mark = QString::fromLatin1(Cs_VersionMark);
    const QString Title = Form->windowTitle();
    if (Title.right(Mark.size()) == Mark)
        return;
    Form->move(0, 0);
    Form->setWindowTitle(Title + QLatin1Char(' ') + Mark);
}
