// The data grid's cell editor: a line edit that starts with the value's edit
// text and hands the typed text to the model, which reads it back through
// the field's formatting routine. A text the routine refuses keeps the
// editor open with a message when the user leaves it with Tab or Enter; one
// that reaches the model in another way (a click elsewhere) is refused
// there, with the same message, and the cell keeps its value.
#pragma once

#include <QStyledItemDelegate>

#include <string>

class QLineEdit;
class TClientDataSetModel;

class TDBGridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit TDBGridDelegate(TClientDataSetModel* Model, QObject* Parent = nullptr);
    void SetModel(TClientDataSetModel* Value) { Model = Value; }

    QWidget* createEditor(QWidget* Parent, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override;
    void setModelData(QWidget* Editor, QAbstractItemModel* Model, const QModelIndex& Index) const override;

protected:
    bool eventFilter(QObject* Object, QEvent* Event) override;

private:
    // True (after telling the user) when the editor's changed text cannot be read back.
    bool Refuse(QLineEdit* Editor);
    void Tell(const std::string& Utf8) const;

    TClientDataSetModel* Model;
    mutable bool ShowingMessage = false;
};
