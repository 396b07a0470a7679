// Japanese screen fonts: the screens ask for "ＭＳ ゴシック" and "ＭＳ 明朝",
// which Linux does not have; they are substituted by installed CJK fonts.
#pragma once

void InstallJapaneseFontSubstitutes();
