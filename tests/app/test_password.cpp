// Protection of the "PASS" value.
#include "app/password_protect.h"
#include "common/cs_com6b.h"
#include "common/cs_sjis.h"
#include "test_tempdir.h"

#include <cstring>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sodium.h>
#include <sys/stat.h>
#include <thread>

namespace {
// Returns the permission bits of Path as reported by stat. On failure it returns 0xFFFF, so a
// missing path can never match 0600 or 0700.
unsigned ModeOf(const std::string& Path)
{
    struct stat St;
    if (::stat(Path.c_str(), &St) != 0) return 0xFFFF;
    return St.st_mode & 07777;
}

// True only when every byte is printable ASCII other than the blank (0x21 to 0x7E). Such a value
// survives an INI line without quoting, trimming or code-page conversion. An empty string also
// gives true.
bool IsIniSafe(const std::string& S)
{
    for (char C : S) {
        unsigned char B = static_cast<unsigned char>(C);
        if (B < 0x21 || B > 0x7E) return false;
    }
    return true;
}
} // namespace

// The protected form begins with PasswordMarker, does not contain the plain text, and unprotects
// back to the original password.
TEST(Password, ProtectAndUnprotect)
{
    TTempDir T;
    const std::string Key = T / "cfg/tblmnt/pass.key";
    const std::string Stored = App_ProtectPassword("tiger", Key);
    EXPECT_TRUE(App_IsProtectedPassword(Stored));
    EXPECT_EQ(Stored.rfind(PasswordMarker, 0), 0u);
    EXPECT_EQ(Stored.find("tiger"), std::string::npos);
    EXPECT_TRUE(IsIniSafe(Stored)) << Stored;
    TUnprotectResult R = App_UnprotectPassword(Stored, Key);
    EXPECT_FALSE(R.Error) << R.Reason;
    EXPECT_EQ(R.Password, "tiger");
}

namespace {
// The password inside a protected value, opened with the key file's bytes.
std::string OpenBox(const std::string& Stored, size_t MarkerLength, const std::string& KeyFile)
{
    // The key file is read whole, as raw bytes.
    std::ifstream In(KeyFile, std::ios::binary);
    const std::string Key{std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
    // The text after the marker is base64 (original variant) of the nonce followed by the
    // secretbox ciphertext, which is laid out as MAC then message.
    const std::string Payload = Stored.substr(MarkerLength);
    std::vector<unsigned char> Box(Payload.size());
    size_t BoxLen = 0;
    if (sodium_base642bin(Box.data(), Box.size(), Payload.data(), Payload.size(), nullptr, &BoxLen, nullptr,
                          sodium_base64_VARIANT_ORIGINAL) != 0 || Key.size() != crypto_secretbox_KEYBYTES)
        return "<damaged>";
    // The plaintext length is the decoded length minus the nonce and the MAC. With libsodium's
    // 24-byte nonce and 16-byte MAC, "tiger" decodes to 45 bytes and gives 5.
    std::string Plain(BoxLen - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES, '\0');
    // The ciphertext is opened starting after the nonce, using the nonce at the front of the box.
    // "<refused>" means the MAC check failed.
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(Plain.data()), Box.data() + crypto_secretbox_NONCEBYTES,
                                   BoxLen - crypto_secretbox_NONCEBYTES, Box.data(),
                                   reinterpret_cast<const unsigned char*>(Key.data())) != 0)
        return "<refused>";
    return Plain;
}
} // namespace

// The password is passed in Shift-JIS. If it fits the code page, it is stored under PasswordMarker
// with the Shift-JIS bytes inside the box. If it does not, it is stored under PasswordMarkerUtf8
// with the typed UTF-8 inside, and unprotecting gives back a form that Cs_SjisToUtf8 turns into
// the typed text.
TEST(Password, APasswordBeyondTheCodePageIsKeptAsUtf8ForTheNextRun)
{
    TTempDir T;
    const std::string Key = T / "cfg/tblmnt/pass.key";
    // Code page characters only: the Shift-JIS form older versions read.
    const std::string Plain = App_ProtectPassword(Cs_Utf8ToSjis("表tiger"), Key);
    EXPECT_EQ(Plain.rfind(PasswordMarker, 0), 0u);
    EXPECT_EQ(OpenBox(Plain, std::strlen(PasswordMarker), Key), Cs_Utf8ToSjis("表tiger"));
    // Beyond the code page (a look-alike too): UTF-8, which means the same in any run.
    const std::string Typed = "pässwörd〜😀";
    const std::string Stored = App_ProtectPassword(Cs_Utf8ToSjis(Typed), Key);
    EXPECT_EQ(Stored.rfind(PasswordMarkerUtf8, 0), 0u);
    EXPECT_TRUE(App_IsProtectedPassword(Stored));
    EXPECT_TRUE(IsIniSafe(Stored)) << Stored;
    EXPECT_EQ(OpenBox(Stored, std::strlen(PasswordMarkerUtf8), Key), Typed);
    const TUnprotectResult R = App_UnprotectPassword(Stored, Key);
    EXPECT_FALSE(R.Error) << R.Reason;
    EXPECT_EQ(Cs_SjisToUtf8(R.Password), Typed);
}

// The first protect creates a 32-byte key file with mode 0600 in a folder with mode 0700. The
// entry count below checks that the key file is the only thing left in that folder.
TEST(Password, KeyFileIsPrivate)
{
    TTempDir T;
    const std::string Key = T / "cfg/tblmnt/pass.key";
    App_ProtectPassword("x", Key);
    EXPECT_EQ(ModeOf(Key), 0600u);
    EXPECT_EQ(ModeOf(T / "cfg/tblmnt"), 0700u);
    EXPECT_EQ(std::filesystem::file_size(Key), 32u);
    // No temporary files left behind.
    size_t N = 0;
    for ([[maybe_unused]] auto& E : std::filesystem::directory_iterator(T / "cfg/tblmnt")) ++N;
    EXPECT_EQ(N, 1u);
}

// An existing key is reused without being rewritten. Each call draws a fresh nonce, so two
// protections of the same password differ, yet both open.
TEST(Password, SameKeyIsReused)
{
    TTempDir T;
    const std::string Key = T / "pass.key";
    const std::string A = App_ProtectPassword("pw", Key);
    const std::string Before = TTempDir::Read(Key);
    const std::string B = App_ProtectPassword("pw", Key);
    EXPECT_EQ(TTempDir::Read(Key), Before);
    EXPECT_NE(A, B);  // a fresh nonce each time
    EXPECT_EQ(App_UnprotectPassword(A, Key).Password, "pw");
    EXPECT_EQ(App_UnprotectPassword(B, Key).Password, "pw");
}

TEST(Password, ShiftJisAndOddBytes)
{
    TTempDir T;
    const std::string Key = T / "pass.key";
    // Blanks, '=', ';', brackets, double-byte characters, NUL and 0xFF all round-trip exactly. The
    // explicit length of 3 keeps the NUL in the string.
    const std::string Pw = Cs_Utf8ToSjis("表ソ ポ=;[]") + std::string("\0\x01\xFF", 3);
    EXPECT_EQ(App_UnprotectPassword(App_ProtectPassword(Pw, Key), Key).Password, Pw);
}

// An empty password is stored as empty and no key file is created. Unprotecting an empty value
// gives an empty password without an error.
TEST(Password, EmptyStaysEmpty)
{
    TTempDir T;
    EXPECT_EQ(App_ProtectPassword("", T / "pass.key"), "");
    EXPECT_FALSE(std::filesystem::exists(T / "pass.key"));
    TUnprotectResult R = App_UnprotectPassword("", T / "pass.key");
    EXPECT_EQ(R.Password, "");
    EXPECT_FALSE(R.Error);
}

// A value without the marker is taken as a plain older password and returned as it is, and reading
// it does not create a key.
TEST(Password, ReadableOldValueIsAccepted)
{
    TTempDir T;
    TUnprotectResult R = App_UnprotectPassword("tiger", T / "pass.key");
    EXPECT_FALSE(R.Error);
    EXPECT_EQ(R.Password, "tiger");
    EXPECT_FALSE(std::filesystem::exists(T / "pass.key"));
}

TEST(Password, UndecryptableValueGivesEmptyAndError)
{
    TTempDir T;
    const std::string Key = T / "pass.key";
    const std::string Stored = App_ProtectPassword("tiger", Key);

    std::string Damaged = Stored;
    // The third character from the end is toggled between 'A' and 'B', so it always changes
    // whatever it was.
    Damaged[Damaged.size() - 3] = Damaged[Damaged.size() - 3] == 'A' ? 'B' : 'A';
    // Each of these values must give Error, an empty Password and a non-empty Reason. The cases
    // are: a damaged box, the marker alone, text that is not base64, a payload too short to hold a
    // box, and a truncated value.
    for (const std::string& Bad : {Damaged, std::string(PasswordMarker), std::string(PasswordMarker) + "!!notbase64!!",
                                   std::string(PasswordMarker) + "AAAA", Stored.substr(0, Stored.size() - 8)}) {
        TUnprotectResult R = App_UnprotectPassword(Bad, Key);
        EXPECT_TRUE(R.Error) << Bad;
        EXPECT_EQ(R.Password, "") << Bad;
        EXPECT_FALSE(R.Reason.empty());
    }
    // Another user's (another) key.
    const std::string OtherKey = T / "other.key";
    App_ProtectPassword("x", OtherKey);
    TUnprotectResult R = App_UnprotectPassword(Stored, OtherKey);
    EXPECT_TRUE(R.Error);
    EXPECT_EQ(R.Password, "");
    // No key file at all: not created by reading.
    R = App_UnprotectPassword(Stored, T / "none.key");
    EXPECT_TRUE(R.Error);
    EXPECT_EQ(R.Password, "");
    EXPECT_FALSE(std::filesystem::exists(T / "none.key"));
}

TEST(Password, UnsafeKeyFileIsRefused)
{
    TTempDir T;
    const std::string Key = T / "pass.key";
    const std::string Stored = App_ProtectPassword("tiger", Key);
    // A key file readable by others is refused on both paths. Unprotect reports a reason that
    // mentions "0600", and protect throws TPasswordError.
    ASSERT_EQ(::chmod(Key.c_str(), 0644), 0);
    TUnprotectResult R = App_UnprotectPassword(Stored, Key);
    EXPECT_TRUE(R.Error);
    EXPECT_EQ(R.Password, "");
    EXPECT_NE(R.Reason.find("0600"), std::string::npos) << R.Reason;
    EXPECT_THROW(App_ProtectPassword("tiger", Key), TPasswordError);

    ASSERT_EQ(::chmod(Key.c_str(), 0600), 0);
    T.Write("pass.key", "short");
    ::chmod(Key.c_str(), 0600);
    EXPECT_TRUE(App_UnprotectPassword(Stored, Key).Error);
    EXPECT_THROW(App_ProtectPassword("tiger", Key), TPasswordError);

    std::filesystem::remove(Key);
    ASSERT_EQ(::symlink((T / "elsewhere").c_str(), Key.c_str()), 0);
    EXPECT_THROW(App_ProtectPassword("tiger", Key), TPasswordError);
}

// Each problem of the key file is told apart, and the message names the file
// and the command that mends it.
TEST(Password, KeyFileProblemsAreNamedWithTheirRemedy)
{
    // Spoil breaks a working key file. Problem is the classification expected in the error, and
    // Remedy is a UTF-8 piece of the expected message.
    struct TCase {
        const char* Name;
        std::function<void(const std::string&)> Spoil;
        TKeyFileProblem Problem;
        const char* Remedy;  // part of the message (UTF-8)
    };
    const TCase Cases[] = {
        {"mode", [](const std::string& K) { ::chmod(K.c_str(), 0644); }, TKeyFileProblem::OpenToOthers,
         "（アクセス権 0644）。\r\n本人だけが読み書きできるようにして下さい（chmod 600 \""},
        {"link", [](const std::string& K) { std::filesystem::remove(K); (void)::symlink("/dev/null", K.c_str()); },
         TKeyFileProblem::SymbolicLink, "はシンボリックリンクです。\r\nリンクを削除して下さい（rm \""},
        {"size", [](const std::string& K) { std::ofstream(K, std::ios::trunc) << "short"; }, TKeyFileProblem::WrongSize,
         "が壊れています"},
        {"folder", [](const std::string& K) { std::filesystem::remove(K); std::filesystem::create_directory(K); },
         TKeyFileProblem::NotRegular, "は通常のファイルではありません。"},
    };
    // Each case gets its own folder. The first protect makes the key, the case spoils it, and the
    // second protect must throw. The message must start with the label and the key path in
    // Shift-JIS and must contain the remedy.
    for (const TCase& C : Cases) {
        TTempDir T;
        const std::string Key = T / "設定/pass.key";  // the message converts the name
        App_ProtectPassword("tiger", Key);
        C.Spoil(Key);
        try {
            App_ProtectPassword("tiger", Key);
            ADD_FAILURE() << C.Name << ": no error";
        } catch (const TPasswordError& E) {
            EXPECT_EQ(E.Problem(), C.Problem) << C.Name;
            const std::string Text = App_KeyFileProblemText(E);
            EXPECT_EQ(Text.find(Cs_Utf8ToSjis("鍵ファイル " + Key)), 0u) << C.Name << ": " << Cs_SjisToUtf8(Text);
            EXPECT_NE(Text.find(Cs_Utf8ToSjis(C.Remedy)), std::string::npos) << C.Name << ": " << Cs_SjisToUtf8(Text);
        }
    }
}

// Two threads creating the key at the same moment must end up with one key. If each kept its own
// key, one of the two values would not open.
TEST(Password, ConcurrentFirstUseAgreesOnOneKey)
{
    TTempDir T;
    const std::string Key = T / "k/pass.key";
    std::string A, B;
    std::thread Ta([&] { A = App_ProtectPassword("a", Key); });
    std::thread Tb([&] { B = App_ProtectPassword("b", Key); });
    Ta.join();
    Tb.join();
    EXPECT_EQ(App_UnprotectPassword(A, Key).Password, "a");
    EXPECT_EQ(App_UnprotectPassword(B, Key).Password, "b");
}

// The protected value is written into USER.ini and read back unchanged, and the plain password
// never appears in the file.
TEST(Password, StoredInUserIniRoundTrip)
{
    TTempDir T;
    const std::string Key = T / "pass.key";
    const std::string Ini = T / "USER.ini";
    ASSERT_TRUE(Cs_IniWrite(Ini, "ALIAS", "PASS", App_ProtectPassword("s3cret", Key)));
    const std::string Stored = Cs_IniRead(Ini, "ALIAS", "PASS", "");
    EXPECT_EQ(App_UnprotectPassword(Stored, Key).Password, "s3cret");
    EXPECT_EQ(TTempDir::Read(Ini).find("s3cret"), std::string::npos);
}

// Without an explicit path, the key file is XDG_CONFIG_HOME + "/tblmnt/pass.key", and it is
// created with mode 0600.
TEST(Password, DefaultKeyFileUnderConfigHome)
{
    TTempDir T;
    TScopedEnv Xdg("XDG_CONFIG_HOME", T.Path.c_str());
    EXPECT_EQ(App_PasswordKeyFile(), T.Path + "/tblmnt/pass.key");
    const std::string Stored = App_ProtectPassword("pw");
    EXPECT_EQ(App_UnprotectPassword(Stored).Password, "pw");
    EXPECT_EQ(ModeOf(T.Path + "/tblmnt/pass.key"), 0600u);
}
