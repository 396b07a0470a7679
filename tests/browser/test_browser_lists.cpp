// The main window's list work: clipboard text and the first-column lookup.
#include "browser_lists.h"

#include <gtest/gtest.h>

TEST(ListClipText, OneToThreeColumnsSeparatedByTabs)
{
    // A comma splits each entry into columns, which are joined with tabs, and every line ends in
    // CR LF. Multibyte text passes through whole, and an entry without a comma ("DEPT") gives a
    // one-column line.
    EXPECT_EQ(ListClipText({QString::fromUtf8("EMP,社員マスタ"), "DEPT"}),
              QString::fromUtf8("EMP\t社員マスタ\r\nDEPT\r\n"));
    // Only the first three columns are kept, so EXTRA is dropped. The empty entry gives no line at
    // all, a space also splits columns ("A B" gives A and B), and an empty list gives an empty
    // text.
    EXPECT_EQ(ListClipText({"ORCL,HOST,SVC,EXTRA", "", "A B"}), "ORCL\tHOST\tSVC\r\nA\tB\r\n");
    EXPECT_EQ(ListClipText({}), "");
}

TEST(FindEntryByFirstColumn, ExactCaseSensitiveMatch)
{
    const QStringList Entries = {"EMP,x", "DEPT,y", "dept,z"};
    // The match is exact and case-sensitive: "DEPT" finds index 1 and not the lower-case entry at
    // 2, and a name in no entry gives -1.
    EXPECT_EQ(FindEntryByFirstColumn(Entries, "DEPT"), 1);
    EXPECT_EQ(FindEntryByFirstColumn(Entries, "dept"), 2);
    EXPECT_EQ(FindEntryByFirstColumn(Entries, "SALES"), -1);
}
