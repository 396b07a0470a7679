/*
 * Table-driven checks of comma text. Commas and unquoted blanks separate values. Double quotes
 * group values, and a doubled quote inside them stands for one quote. Blanks around values are
 * dropped. Join quotes only the values that need it, so splitting a join gives the values back.
 */
#include "controls/comma_text.h"

#include <gtest/gtest.h>

namespace {

// One input line and the values it must split into.
struct TSplitCase {
    const char* Line;
    QStringList Values;
};

class CommaTextSplitTest : public ::testing::TestWithParam<TSplitCase> {};

TEST_P(CommaTextSplitTest, SplitsAsTheListsStoreThem)
{
    const TSplitCase& C = GetParam();
    EXPECT_EQ(CommaTextSplit(QString::fromUtf8(C.Line)), C.Values) << C.Line;
}

INSTANTIATE_TEST_SUITE_P(Cases, CommaTextSplitTest, ::testing::Values(
    TSplitCase{"EMP,社員", {"EMP", "社員"}},
    TSplitCase{"ORCL.WORLD,DBSRV01,ORCL", {"ORCL.WORLD", "DBSRV01", "ORCL"}},
    TSplitCase{"EMP,社員 マスタ", {"EMP", "社員", "マスタ"}},          // a blank separates
    TSplitCase{"EMP,\"社員 マスタ\"", {"EMP", "社員 マスタ"}},         // not inside quotes
    TSplitCase{"\"a\"\"b\",c", {"a\"b", "c"}},                        // doubled quote
    TSplitCase{"a,,b", {"a", "", "b"}},
    TSplitCase{"a,", {"a", ""}},
    TSplitCase{"  a , b  ", {"a", "b"}},
    TSplitCase{"", {}},
    TSplitCase{"\"unterminated", {"unterminated"}}));

TEST(CommaTextJoin, QuotesOnlyWhatNeedsIt)
{
    EXPECT_EQ(CommaTextJoin({"EMP", "社員"}), QStringLiteral("EMP,社員"));
    // Only values holding a blank, a comma or a quote are quoted, and inner quotes are doubled.
    EXPECT_EQ(CommaTextJoin({"a b", "c,d", "e\"f", "g"}), QStringLiteral("\"a b\",\"c,d\",\"e\"\"f\",g"));
    const QStringList Values{"x y", "\"q\"", "", "z"};
    // The round trip holds even for an empty value and a quoted one.
    EXPECT_EQ(CommaTextSplit(CommaTextJoin(Values)), Values);
}

} // namespace
