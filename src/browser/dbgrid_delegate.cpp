/*
 * Edits grid cells with a frameless QLineEdit and checks the typed text with GridReadText before
 * Tab, Backtab, Return or Enter can leave the cell. setModelData writes the text through the model
 * and, when the model refuses, shows the model's LastRefusal. ShowingMessage is set while a
 * message box is up, so the event filter swallows the editor's focus loss and the box does not
 * close the editor.
 */
#include "browser/dbgrid_delegate.h"

#include "browser/dbgrid_model.h"
#include "browser/grid_format.h"
#include "common/cs_message.h"
#include "common/cs_sjis.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace {
// The column is stored on the editor so that Refuse can find its field from the editor alone.
const char* const ColumnProperty = "gridColumn";
}

TDBGridDelegate::TDBGridDelegate(TClientDataSetModel* Model, QObject* Parent) : QStyledItemDelegate(Parent), Model(Model) {}

QWidget* TDBGridDelegate::createEditor(QWidget* Parent, const QStyleOptionViewItem&, const QModelIndex& Index) const
{
    auto* Editor = new QLineEdit(Parent);
    Editor->setFrame(false);
    Editor->setProperty(ColumnProperty, Index.column());
    // Right-aligned columns get a right-aligned editor.
    if (Index.data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight) Editor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return Editor;
}

void TDBGridDelegate::setModelData(QWidget* Editor, QAbstractItemModel* Target, const QModelIndex& Index) const
{
    auto* Line = qobject_cast<QLineEdit*>(Editor);
    if (!Line) return QStyledItemDelegate::setModelData(Editor, Target, Index);
    if (Target->setData(Index, Line->text(), Qt::EditRole)) return;
    // Only this delegate's own model can supply LastRefusal; another model's refusal is not shown.
    if (Target == Model && !Model->LastRefusal().empty()) Tell(Model->LastRefusal());
}

void TDBGridDelegate::Tell(const std::string& Utf8) const
{
    ShowingMessage = true;
    Cs_MessageBox(TMsgKind::Error, Cs_Utf8ToSjis(Utf8), mbOK);
    ShowingMessage = false;
}

bool TDBGridDelegate::Refuse(QLineEdit* Editor)
{
    // Text the user has not changed is not checked.
    if (!Editor->isModified() || !Model) return false;
    const int Column = Editor->property(ColumnProperty).toInt();
    // A column number outside the model is let through unchecked.
    if (Column < 0 || Column >= Model->columnCount()) return false;
    const QByteArray Utf8 = Editor->text().toUtf8();
    const TGridInput Input =
        GridReadText(Model->DataSet().Fields(Column).Description(), std::string_view(Utf8.constData(), static_cast<size_t>(Utf8.size())));
    if (Input.Ok) return false;
    Tell(Input.Error);
    // Back to the editor, its window active again (without a window manager
    // nobody else gives the activation back after the message box).
    Editor->window()->activateWindow();
    Editor->setFocus();
    Editor->selectAll();
    return true;
}

bool TDBGridDelegate::eventFilter(QObject* Object, QEvent* Event)
{
    if (auto* Editor = qobject_cast<QLineEdit*>(Object)) {
        // The message box takes the focus for a moment; that is no leaving.
        if (ShowingMessage && Event->type() == QEvent::FocusOut) return true;
        if (Event->type() == QEvent::KeyPress) {
            switch (static_cast<QKeyEvent*>(Event)->key()) {
            case Qt::Key_Tab:
            case Qt::Key_Backtab:
            case Qt::Key_Return:
            case Qt::Key_Enter:
                // Returning true eats the key so the editor stays open; otherwise the base filter
                // handles the key and the cell is left.
                if (Refuse(Editor)) return true;
                break;
            default: break;
            }
        }
    }
    return QStyledItemDelegate::eventFilter(Object, Event);
}
