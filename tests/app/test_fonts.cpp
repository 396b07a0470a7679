// The Japanese faces the screens ask for, and Qt's own texts in Japanese.
#include "app/shell/fonts.h"
#include "sqlwork/formmemo.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

TEST(Fonts, EachWindowsFaceMapsToTheNotoFaceOfItsKind)
{
    InstallJapaneseFontSubstitutes();
    struct TCase { const char* Asked; const char* Face; bool FixedPitch; };
    const TCase Cases[] = {
        {"ＭＳ ゴシック", "Noto Sans Mono CJK JP", true},
        {"ＭＳ Ｐゴシック", "Noto Sans CJK JP", false},
        {"ＭＳ 明朝", "Noto Serif CJK JP", false},
    };
    for (const TCase& C : Cases) {
        QFont Font(QString::fromUtf8(C.Asked));
        Font.setPixelSize(22);
        EXPECT_EQ(QFontInfo(Font).family(), QString::fromLatin1(C.Face)) << C.Asked;
        const QFontMetrics M(Font);
        EXPECT_EQ(M.horizontalAdvance(QStringLiteral("iiii")) == M.horizontalAdvance(QStringLiteral("WWWW")), C.FixedPitch)
            << C.Asked;
    }
    // The SQL editor lines up its columns: every single-byte character is as
    // wide as every other, and a double-byte character twice as wide.
    TFormMemo Form;
    const QFontMetrics M(Form.Memo1->font());
    EXPECT_EQ(M.horizontalAdvance(QStringLiteral("iiii")), M.horizontalAdvance(QStringLiteral("WWWW")));
    EXPECT_EQ(M.horizontalAdvance(QString::fromUtf8("表")), M.horizontalAdvance(QStringLiteral("ab")));
}

TEST(QtTexts, StandardButtonsAndDialogsSpeakJapanese)
{
    ASSERT_TRUE(InstallQtJapaneseTranslations());
    QDialogButtonBox Box(QDialogButtonBox::Cancel | QDialogButtonBox::Open);
    EXPECT_EQ(Box.button(QDialogButtonBox::Cancel)->text(), QString::fromUtf8("キャンセル"));
    EXPECT_EQ(Box.button(QDialogButtonBox::Open)->text(), QString::fromUtf8("開く"));
    EXPECT_NE(QFileDialog::tr("Look in:"), QStringLiteral("Look in:"));
}
