// Case-insensitive matching of ASCII letters.
#include "common/cs_ascii.h"

#include <gtest/gtest.h>

TEST(AsciiNoCase, FoldsAsciiLettersAndNothingElse)
{
    // "é" (C3 A9) and "É" (C3 89) differ only above ASCII: no locale folds them.
    EXPECT_EQ(Cs_AsciiUpper("scott_\xC3\xA9z"), "SCOTT_\xC3\xA9Z");
    struct TCase { const char* A; const char* B; bool Equal; };
    for (const TCase C : {TCase{"sqlite:", "SQLite:", true}, TCase{"\xC3\xA9", "\xC3\x89", false},
                          TCase{"[", "{", false}, TCase{"@", "`", false}, TCase{"ab", "abc", false}, TCase{"", "", true}})
        EXPECT_EQ(Cs_AsciiEqualNoCase(C.A, C.B), C.Equal) << C.A << " / " << C.B;
    EXPECT_TRUE(Cs_AsciiStartsWithNoCase("x HH24:MI", 2, "hh24"));
    EXPECT_FALSE(Cs_AsciiStartsWithNoCase("HH", 1, "HH"));
    EXPECT_FALSE(Cs_AsciiStartsWithNoCase("HH", 5, ""));
    EXPECT_EQ(Cs_AsciiFindNoCase("select SysDate from dual", "SYSDATE"), 7u);
    EXPECT_EQ(Cs_AsciiFindNoCase("SYSDATE", "sysdate", 1), std::string_view::npos);
    EXPECT_TRUE(Cs_AsciiContainsNoCase("x := tblmnt_now()", "TBLMNT_"));
    EXPECT_FALSE(Cs_AsciiContainsNoCase("SYSDAT", "SYSDATE"));
    // White space of the C locale only: a UTF-8 no-break space (C2 A0) stays whole.
    EXPECT_EQ(Cs_AsciiTrim(" \t\r\n\v\f 12 \f"), "12");
    EXPECT_EQ(Cs_AsciiTrim("x\xC2\xA0"), "x\xC2\xA0");
    EXPECT_EQ(Cs_AsciiTrim("   "), "");
}
