// Helpers shared by the tests of the date, number and literal routines.
#pragma once

#include "common/cs_clock.h"
#include "common/cs_date.h"
#include "common/cs_formatsettings.h"
#include "common/cs_sjis.h"

#include <gtest/gtest.h>
#include <string>

// Shift-JIS bytes of a UTF-8 literal.
inline std::string Sj(const char* Utf8) { return Cs_Utf8ToSjis(Utf8); }

inline double Day(int Y, int M, int D)
{
    double V = 0;
    EXPECT_TRUE(Cs_TryEncodeDate(Y, M, D, V)) << Y << "-" << M << "-" << D;
    return V;
}

inline double Time(int H, int N, int S = 0, int Ms = 0)
{
    double V = 0;
    EXPECT_TRUE(Cs_TryEncodeTime(H, N, S, Ms, V));
    return V;
}

inline double At(int Y, int M, int D, int H = 0, int N = 0, int S = 0)
{
    return Cs_ComposeDateTime(Day(Y, M, D), Time(H, N, S));
}

// Fixes "today" and puts the Japanese default settings in place for each test.
class FormatTest : public ::testing::Test {
protected:
    void SetUp() override { Cs_ResetFormatSettings(); }
    void TearDown() override { Cs_ResetFormatSettings(); }
    TFixedClock Clock{At(2025, 6, 2, 13, 4, 5)};   // Monday, 2 June 2025
};
