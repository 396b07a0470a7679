// The main window's plain work: statement texts, recent-table slots, the
// clipboard text of the lists.
#include "browser/browser_core.h"

#include "common/cs_sjis.h"

#include <gtest/gtest.h>

namespace {

std::string Sjis(const char* Utf8) { return Cs_Utf8ToSjis(Utf8); }

using TLines = std::vector<std::string>;
using TSlots = std::array<std::string, 4>;

} // namespace

TEST(QueryTextFromLines, CommentsCutAndLinesJoinedByCrLf)
{
    struct Case {
        TLines Lines;
        std::string Text;
        bool Unlimited;
    };
    const Case Cases[] = {
        // The comment line goes, the trailing comment is cut at "//" with
        // the blank before it kept.
        {{"SELECT *", "// comment", "FROM EMP // all"}, "SELECT *\r\nFROM EMP ", false},
        // A "--" comment keeps its own line, so the WHERE after it applies.
        {{"DELETE FROM EMP", "-- old rows", "WHERE DEPTNO = 10"}, "DELETE FROM EMP\r\n-- old rows\r\nWHERE DEPTNO = 10", true},
        {{"// only", "//comments"}, "", false},
        {{}, "", false},
        // "//" inside a literal cuts all the same.
        {{"SELECT 'http://x' FROM DUAL"}, "SELECT 'http:", false},
        // Empty kept pieces before any text leave no line break behind.
        {{"", "SELECT 1", "", "FROM DUAL"}, "SELECT 1\r\n\r\nFROM DUAL", false},
        // The fetch-all words: anywhere in a kept line, comment part included,
        // any case, inside other words; never in a skipped line.
        {{"SELECT NOWHERE_FLG FROM T"}, "SELECT NOWHERE_FLG FROM T", true},
        {{"SELECT * FROM T // where"}, "SELECT * FROM T ", true},
        {{"SELECT RESORTED FROM T"}, "SELECT RESORTED FROM T", true},
        {{"//WHERE", "SELECT * FROM T"}, "SELECT * FROM T", false},
        {{"SELECT WHER E FROM T"}, "SELECT WHER E FROM T", false},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Text);
        bool Unlimited = !C.Unlimited;   // the routine sets it either way
        EXPECT_EQ(QueryTextFromLines(C.Lines, Unlimited), C.Text);
        EXPECT_EQ(Unlimited, C.Unlimited);
    }
}

TEST(QueryTextFromLines, DoubleByteTextKeptWhole)
{
    // Japanese text passes through byte for byte; only the comment goes.
    bool Unlimited = true;
    EXPECT_EQ(QueryTextFromLines({Sjis("SELECT '表ソ' FROM 社員 // 備考")}, Unlimited), Sjis("SELECT '表ソ' FROM 社員 "));
    EXPECT_FALSE(Unlimited);
}

TEST(TableSelectText, OrderByOnlyWithKeyFields)
{
    EXPECT_EQ(TableSelectText("EMP", "DEPTNO,EMPNO DESC"), "SELECT * FROM EMP ORDER BY DEPTNO,EMPNO DESC");
    EXPECT_EQ(TableSelectText("RENRAKU_MEMO", ""), "SELECT * FROM RENRAKU_MEMO");
    EXPECT_EQ(TableSelectText("emp", ""), "SELECT * FROM emp");   // as typed
}

TEST(UpdateRecentTables, MoveToFrontSequence)
{
    TSlots Slots = {RecentSlotCaption(1), RecentSlotCaption(2), RecentSlotCaption(3), RecentSlotCaption(4)};
    const std::pair<const char*, TSlots> Steps[] = {
        {"EMP", {"EMP", "ButtonMemo(&2)", "ButtonMemo(&3)", "ButtonMemo(&4)"}},
        {"DEPT", {"DEPT", "EMP", "ButtonMemo(&3)", "ButtonMemo(&4)"}},
        {"EMP", {"EMP", "DEPT", "ButtonMemo(&3)", "ButtonMemo(&4)"}},
        {"SALES", {"SALES", "EMP", "DEPT", "ButtonMemo(&4)"}},
        {"BONUS", {"BONUS", "SALES", "EMP", "DEPT"}},
        {"DEPT", {"DEPT", "BONUS", "SALES", "EMP"}},
    };
    for (const auto& [Table, Expected] : Steps) {
        UpdateRecentTables(Slots, Table);
        EXPECT_EQ(Slots, Expected) << "after " << Table;
    }
}

TEST(UpdateRecentTables, EveryRowOfTheSlotTable)
{
    const std::string E1 = RecentSlotCaption(1), E2 = RecentSlotCaption(2), E3 = RecentSlotCaption(3),
                      E4 = RecentSlotCaption(4);
    struct Case {
        TSlots Before;
        const char* Table;
        TSlots After;
    };
    const Case Cases[] = {
        {{E1, E2, E3, E4}, "T", {"T", E2, E3, E4}},
        // Slot 1 empty: only slot 1 changes, whatever stands below it.
        {{E1, "B", E3, E4}, "T", {"T", "B", E3, E4}},
        {{"A", E2, E3, E4}, "A", {"A", E2, E3, E4}},
        {{"A", E2, E3, E4}, "T", {"T", "A", E3, E4}},
        {{"A", "B", E3, E4}, "A", {"A", "B", E3, E4}},
        {{"A", "B", E3, E4}, "B", {"B", "A", E3, E4}},
        {{"A", "B", E3, E4}, "T", {"T", "A", "B", E4}},
        {{"A", "B", "C", E4}, "B", {"B", "A", "C", E4}},
        {{"A", "B", "C", E4}, "C", {"C", "A", "B", E4}},
        {{"A", "B", "C", E4}, "T", {"T", "A", "B", "C"}},
        {{"A", "B", "C", "D"}, "A", {"A", "B", "C", "D"}},
        {{"A", "B", "C", "D"}, "C", {"C", "A", "B", "D"}},
        {{"A", "B", "C", "D"}, "D", {"D", "A", "B", "C"}},
        {{"A", "B", "C", "D"}, "T", {"T", "A", "B", "C"}},
        // Names compare exactly.
        {{"emp", E2, E3, E4}, "EMP", {"EMP", "emp", E3, E4}},
        // A slot holding another slot's initial caption counts as used.
        {{"A", E1, E3, E4}, "T", {"T", "A", E1, E4}},
    };
    for (const Case& C : Cases) {
        TSlots Slots = C.Before;
        UpdateRecentTables(Slots, C.Table);
        EXPECT_EQ(Slots, C.After) << C.Before[0] << "," << C.Before[1] << "," << C.Before[2] << "," << C.Before[3]
                                  << " + " << C.Table;
    }
}

TEST(ListClipText, OneToThreeColumnsSeparatedByTabs)
{
    EXPECT_EQ(ListClipText({Sjis("EMP,社員マスタ"), "DEPT"}), Sjis("EMP\t社員マスタ\r\nDEPT\r\n"));
    EXPECT_EQ(ListClipText({"ORCL,HOST,SVC,EXTRA", "", "A B", "  "}), "ORCL\tHOST\tSVC\r\nA\tB\r\n");
    // Outside quotes a blank separates columns too; a trailing comma is an
    // empty second column.
    EXPECT_EQ(ListClipText({Sjis("EMP,社員 マスタ 一覧"), Sjis("DEPT,\"部門 マスタ\""), "BONUS,"}),
              Sjis("EMP\t社員\tマスタ\r\nDEPT\t部門 マスタ\r\nBONUS\t\r\n"));
    EXPECT_EQ(ListClipText({}), "");
}

TEST(SplitListEntry, CommaTextRules)
{
    using V = std::vector<std::string>;
    EXPECT_EQ(SplitListEntry("A,B,C"), (V{"A", "B", "C"}));
    EXPECT_EQ(SplitListEntry("A,,C"), (V{"A", "", "C"}));
    EXPECT_EQ(SplitListEntry("A,"), (V{"A", ""}));
    EXPECT_EQ(SplitListEntry("  A  B "), (V{"A", "B"}));
    EXPECT_EQ(SplitListEntry("\"a \"\"b\"\", c\",D"), (V{"a \"b\", c", "D"}));
    EXPECT_EQ(SplitListEntry(""), V{});
}

TEST(FindEntryByFirstColumn, ExactCaseSensitiveMatch)
{
    const TLines Entries = {"EMP,x", "DEPT,y", "dept,z", "\"SALES X\",w"};
    EXPECT_EQ(FindEntryByFirstColumn(Entries, "DEPT"), 1);
    EXPECT_EQ(FindEntryByFirstColumn(Entries, "dept"), 2);
    EXPECT_EQ(FindEntryByFirstColumn(Entries, "SALES X"), 3);
    EXPECT_EQ(FindEntryByFirstColumn(Entries, "SALES"), -1);
}

TEST(NarrowedDisplayWidth, WiderThanTwentyBecomesFifteen)
{
    for (const auto& [Width, Shown] : {std::pair{40, 15}, {21, 15}, {20, 20}, {16, 16}, {6, 6}})
        EXPECT_EQ(NarrowedDisplayWidth(Width), Shown) << Width;
}
