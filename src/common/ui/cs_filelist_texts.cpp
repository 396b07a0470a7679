/*
 * A proxy over a QFileSystemModel that rewrites the display text of the size, type and date
 * columns in Japanese form. Other roles and columns, and any other source model, go to the base
 * proxy unchanged.
 */
#include "common/ui/cs_filelist_texts.h"

#include <QDateTime>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLocale>

QVariant TJapaneseFileListModel::data(const QModelIndex& Index, int Role) const
{
    const auto* Files = qobject_cast<const QFileSystemModel*>(sourceModel());
    // Without a file-system source the proxy adds nothing and simply passes data through.
    if (Role != Qt::DisplayRole || !Files || !Index.isValid()) return QIdentityProxyModel::data(Index, Role);
    const QModelIndex Source = mapToSource(Index);
    static const QLocale Japanese(QLocale::Japanese, QLocale::Japan);
    switch (Index.column()) {
    case 1:   // size
        // Folders show an empty size instead of a byte count.
        if (Files->isDir(Source)) return QString();
        return Japanese.formattedDataSize(Files->size(Source));
    case 2:   // type
        if (Files->isDir(Source)) return QFileDialog::tr("Folder");
        break;
    case 3:   // date modified
        return Japanese.toString(Files->lastModified(Source), QLocale::ShortFormat);
    default:
        break;
    }
    return QIdentityProxyModel::data(Index, Role);
}
