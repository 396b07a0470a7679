// The file dialogs' list in Japanese whatever the system's locale: Qt's file
// list writes sizes and dates in the system locale's form ("84 bytes",
// "15 Dec 2026") and leaves a folder's type untranslated. This proxy shows
// them in Japanese; everything else passes through unchanged.
#pragma once

#include <QIdentityProxyModel>

class TJapaneseFileListModel : public QIdentityProxyModel {
    Q_OBJECT
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& Index, int Role = Qt::DisplayRole) const override;
};
