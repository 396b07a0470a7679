// The demo database: what a new user sees on the first start.
#include "db/tools/db_create.h"

#include "common/cs_date.h"
#include "db/db_driver.h"
#include "db/db_error.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Prepares, executes and drops a cursor for one statement. Errors propagate up to
// Db_CreateDemoDatabase, which removes the files.
void Run(TDbSession& Session, const std::string& Sql) { Session.Prepare(Sql)->Execute(); }

// "INSERT INTO Table VALUES (:1, ..., :n)".
std::string InsertStatement(const std::string& Table, size_t Columns)
{
    // For Table "X" and Columns 3, this gives "INSERT INTO X VALUES (:1, :2, :3)".
    std::string Sql = "INSERT INTO " + Table + " VALUES (";
    for (size_t I = 1; I <= Columns; ++I) Sql += (I > 1 ? ", :" : ":") + std::to_string(I);
    return Sql + ")";
}

// Inserts rows through one prepared statement; "" stands for NULL. Kinds
// gives each column's kind: T text, N number, D date.
void InsertRows(TDbSession& Session, const std::string& Table, const char* Kinds,
                const std::vector<std::vector<std::string>>& Rows)
{
    // The length of Kinds sets the number of placeholders. Each row is read against KindList by
    // position, so a row must be no longer than Kinds.
    const std::string_view KindList(Kinds);
    std::unique_ptr<TDbCursor> Insert = Session.Prepare(InsertStatement(Table, KindList.size()));
    // Reused for every row; it is cleared, not rebuilt.
    std::vector<TParamValue> Values;
    for (const std::vector<std::string>& Row : Rows) {
        Values.clear();
        for (size_t I = 0; I < Row.size(); ++I) {
            const std::string& V = Row[I];
            // Emptiness is tested before the kind, so "" is NULL for any column kind, such as
            // C0004's empty date.
            if (V.empty()) Values.push_back(TParamValue::Null());
            else if (KindList[I] == 'N') Values.push_back(TParamValue::Number(V));
            else if (KindList[I] == 'D') Values.push_back(TParamValue::Date(V));
            else Values.push_back(TParamValue::Text(V));
        }
        // Every row goes through the same prepared cursor: bind, then execute.
        Insert->Bind(Values);
        Insert->Execute();
    }
}

// Target names the object kind and name, such as "TABLE SHOHIN" or "COLUMN SHOHIN.JAN_CD".
void Comment(TDbSession& Session, const std::string& Target, const std::string& Text)
{
    // The texts are fixed and contain no quote; COMMENT ON takes a literal.
    Run(Session, "COMMENT ON " + Target + " IS '" + Text + "'");
}

// "YYYY/MM/DD HH:MM:SS" of the day Days after 2020/01/01, plus Seconds.
std::string DateText(long long Days, int Seconds)
{
    // Only whole days are added to the encoded date. The time of day is built from Seconds alone.
    // For example, Days 0 and Seconds 3661 give "2020/01/01 01:01:01".
    double First = 0;
    Cs_TryEncodeDate(2020, 1, 1, First);
    const TDateTimeParts D = Cs_DecodeDateTime(First + static_cast<double>(Days));
    char Buffer[96];
    std::snprintf(Buffer, sizeof Buffer, "%04d/%02d/%02d %02d:%02d:%02d", D.Year, D.Month, D.Day, Seconds / 3600,
                  Seconds / 60 % 60, Seconds % 60);
    return Buffer;
}

void CreateMasterTables(TDbSession& S)
{
    // This table holds the column types the demo shows off: CHAR, NUMBER(10,2), DATE and CLOB.
    Run(S, "CREATE TABLE TOKUISAKI ("
           " TOKUISAKI_CD VARCHAR2(10) NOT NULL,"
           " TOKUISAKI_NM VARCHAR2(60) NOT NULL,"
           " TOKUISAKI_KANA VARCHAR2(60),"
           " YUBIN_NO CHAR(8),"
           " JUSHO VARCHAR2(120),"
           " TEL_NO VARCHAR2(20),"
           " YOSHIN_GENDO NUMBER(10,2),"
           " TORIHIKI_KAISHI_BI DATE,"
           " BIKO CLOB,"
           " CONSTRAINT PK_TOKUISAKI PRIMARY KEY (TOKUISAKI_CD))");
    Comment(S, "TABLE TOKUISAKI", "得意先マスタ");
    const char* const TokuisakiComments[][2] = {
        {"TOKUISAKI_CD", "得意先コード"}, {"TOKUISAKI_NM", "得意先名"}, {"TOKUISAKI_KANA", "得意先名カナ"},
        {"YUBIN_NO", "郵便番号"},         {"JUSHO", "住所"},           {"TEL_NO", "電話番号"},
        {"YOSHIN_GENDO", "与信限度額"},   {"TORIHIKI_KAISHI_BI", "取引開始日"}, {"BIKO", "備考"},
    };
    for (const auto& C : TokuisakiComments) Comment(S, std::string("COLUMN TOKUISAKI.") + C[0], C[1]);
    // Nine kind letters for the nine columns. C0004 has only its code, name and kana, so every
    // other column is NULL.
    InsertRows(S, "TOKUISAKI", "TTTTTTNDT",
               {
                   {"C0001", "株式会社山田商事", "ヤマダショウジ", "100-0001", "東京都千代田区千代田1-1-1 山田ビル3階", "03-1234-5678", "5000000.00", "2019/04/01 00:00:00", "月末締め翌月末払い"},
                   {"C0002", "有限会社佐藤製作所", "サトウセイサクショ", "530-0001", "大阪府大阪市北区梅田2-2-2", "06-2345-6789", "1200000.50", "2020/10/15 00:00:00", ""},
                   {"C0003", "鈴木工業株式会社", "スズキコウギョウ", "460-0002", "愛知県名古屋市中区丸の内3-3-3", "", "800000.00", "2021/01/05 00:00:00", "電話番号未登録"},
                   {"C0004", "高橋物産", "タカハシブッサン", "", "", "", "", "", ""},
                   {"C0005", "Tanaka Trading Co., Ltd.", "タナカトレーディング", "812-0011", "福岡県福岡市博多区博多駅前4-4-4", "092-345-6789", "2500000.75", "2022/07/20 00:00:00", "海外取引あり"},
                   {"C0006", "伊藤フーズ株式会社", "イトウフーズ", "060-0001", "北海道札幌市中央区北一条西5-5", "011-456-7890", "300000.00", "2023/03/31 00:00:00", ""},
               });

    // The unique constraint is declared before the primary key, and a separate index follows.
    Run(S, "CREATE TABLE SHOHIN ("
           " SHOHIN_CD VARCHAR2(13) NOT NULL,"
           " JAN_CD VARCHAR2(13),"
           " SHOHIN_NM VARCHAR2(80) NOT NULL,"
           " KIKAKU VARCHAR2(40),"
           " HYOJUN_TANKA NUMBER(10,2),"
           " ZAIKO_SU NUMBER(7),"
           " HANBAI_KAISHI_BI DATE,"
           " CONSTRAINT UQ_SHOHIN_JAN UNIQUE (JAN_CD),"
           " CONSTRAINT PK_SHOHIN PRIMARY KEY (SHOHIN_CD))");
    Run(S, "CREATE INDEX IX_SHOHIN_NM ON SHOHIN (SHOHIN_NM)");
    Comment(S, "TABLE SHOHIN", "商品マスタ");
    const char* const ShohinComments[][2] = {
        {"SHOHIN_CD", "商品コード"}, {"JAN_CD", "JANコード"},     {"SHOHIN_NM", "商品名"},
        {"KIKAKU", "規格"},          {"HYOJUN_TANKA", "標準単価"}, {"ZAIKO_SU", "在庫数"},
        {"HANBAI_KAISHI_BI", "販売開始日"},
    };
    for (const auto& C : ShohinComments) Comment(S, std::string("COLUMN SHOHIN.") + C[0], C[1]);
    // P000000000003 has no JAN code, size or start date, and P000000000005 has no stock figure.
    // These become NULLs.
    InsertRows(S, "SHOHIN", "TTTTNND",
               {
                   {"P000000000001", "4901234567894", "ボールペン 黒 0.5mm", "10本入", "980.00", "120", "2020/04/01 00:00:00"},
                   {"P000000000002", "4901234567900", "A4コピー用紙 500枚", "5冊/箱", "2480.50", "35", "2020/04/01 00:00:00"},
                   {"P000000000003", "", "クリアファイル A4 透明", "", "35.75", "1000", ""},
                   {"P000000000004", "4901234567917", "ステープラー 中型", "", "1280.00", "0", "2021/09/01 00:00:00"},
                   {"P000000000005", "4901234567924", "付箋 75×75mm 5色セット（再生紙）", "5冊パック", "450.00", "", "2023/01/10 00:00:00"},
               });
}

void CreateOrderTables(TDbSession& S)
{
    // The key sorts GYO_NO descending. The foreign key to SHOHIN needs SHOHIN to be filled first,
    // which CreateMasterTables does before this function runs.
    Run(S, "CREATE TABLE JUCHU_MEISAI ("
           " JUCHU_NO VARCHAR2(12) NOT NULL,"
           " GYO_NO NUMBER(4) NOT NULL,"
           " SHOHIN_CD VARCHAR2(13) NOT NULL,"
           " SURYO NUMBER(7),"
           " TANKA NUMBER(10,2),"
           " NOKI DATE,"
           " CONSTRAINT PK_JUCHU_MEISAI PRIMARY KEY (JUCHU_NO, GYO_NO DESC),"
           " CONSTRAINT FK_JUCHU_MEISAI_SHOHIN FOREIGN KEY (SHOHIN_CD) REFERENCES SHOHIN (SHOHIN_CD))");
    Comment(S, "TABLE JUCHU_MEISAI", "受注明細");
    const char* const MeisaiComments[][2] = {
        {"JUCHU_NO", "受注番号"}, {"GYO_NO", "行番号"}, {"SHOHIN_CD", "商品コード"},
        {"SURYO", "数量"},        {"TANKA", "単価"},     {"NOKI", "納期"},
    };
    for (const auto& C : MeisaiComments) Comment(S, std::string("COLUMN JUCHU_MEISAI.") + C[0], C[1]);
    // Every SHOHIN_CD here exists in SHOHIN, or the foreign key would reject the insert.
    InsertRows(S, "JUCHU_MEISAI", "TNTNND",
               {
                   {"J20250601001", "1", "P000000000001", "10", "980.00", "2025/06/10 00:00:00"},
                   {"J20250601001", "2", "P000000000002", "3", "2480.50", "2025/06/10 00:00:00"},
                   {"J20250601001", "3", "P000000000005", "20", "450.00", ""},
                   {"J20250602001", "1", "P000000000003", "500", "35.75", "2025/06/20 00:00:00"},
                   {"J20250602002", "1", "P000000000004", "2", "1280.00", "2025/07/01 00:00:00"},
               });

    // No key and no index on purpose, as its table comment says.
    Run(S, "CREATE TABLE RENRAKU_MEMO ("
           " KINYU_NICHIJI DATE,"
           " KINYU_SHA VARCHAR2(20),"
           " NAIYO VARCHAR2(200))");
    Comment(S, "TABLE RENRAKU_MEMO", "連絡メモ（索引なし）");
    Comment(S, "COLUMN RENRAKU_MEMO.KINYU_NICHIJI", "記入日時");
    Comment(S, "COLUMN RENRAKU_MEMO.KINYU_SHA", "記入者");
    Comment(S, "COLUMN RENRAKU_MEMO.NAIYO", "内容");
    // The third memo has no author and is stored with a NULL KINYU_SHA.
    InsertRows(S, "RENRAKU_MEMO", "DTT",
               {
                   {"2025/06/02 09:15:00", "山田", "C0004 高橋物産様の住所・電話番号を確認すること"},
                   {"2025/06/02 13:40:30", "佐藤", "P000000000004 在庫切れ。入荷予定は来週"},
                   {"2025/06/03 10:00:00", "", "担当者未記入のメモ"},
               });

    // The LEFT JOIN keeps order lines whose product is missing. KINGAKU is computed from SURYO ×
    // TANKA and is not stored.
    Run(S, "CREATE VIEW V_JUCHU_ICHIRAN AS"
           " SELECT M.JUCHU_NO, M.GYO_NO, M.SHOHIN_CD, S.SHOHIN_NM, M.SURYO, M.TANKA, M.SURYO * M.TANKA AS KINGAKU, M.NOKI"
           " FROM JUCHU_MEISAI M LEFT JOIN SHOHIN S ON S.SHOHIN_CD = M.SHOHIN_CD");
    Comment(S, "TABLE V_JUCHU_ICHIRAN", "受注一覧");
    Comment(S, "COLUMN V_JUCHU_ICHIRAN.SHOHIN_NM", "商品名");
    Comment(S, "COLUMN V_JUCHU_ICHIRAN.KINGAKU", "金額（数量×単価）");
}

void CreateSalesTable(TDbSession& S, long long Rows)
{
    // The foreign keys point to both master tables, so this table is created and filled after
    // them.
    Run(S, "CREATE TABLE URIAGE ("
           " URIAGE_NO NUMBER(10) NOT NULL,"
           " URIAGE_BI DATE NOT NULL,"
           " TOKUISAKI_CD VARCHAR2(10) NOT NULL,"
           " SHOHIN_CD VARCHAR2(13) NOT NULL,"
           " SURYO NUMBER(7),"
           " TANKA NUMBER(10,2),"
           " KINGAKU NUMBER(12,2),"
           " TANTOSHA VARCHAR2(20),"
           " BIKO VARCHAR2(100),"
           " KOSHIN_NICHIJI DATE,"
           " CONSTRAINT PK_URIAGE PRIMARY KEY (URIAGE_NO),"
           " CONSTRAINT FK_URIAGE_TOKUISAKI FOREIGN KEY (TOKUISAKI_CD) REFERENCES TOKUISAKI (TOKUISAKI_CD),"
           " CONSTRAINT FK_URIAGE_SHOHIN FOREIGN KEY (SHOHIN_CD) REFERENCES SHOHIN (SHOHIN_CD))");
    Comment(S, "TABLE URIAGE", "売上");
    const char* const UriageComments[][2] = {
        {"URIAGE_NO", "売上番号"},   {"URIAGE_BI", "売上日"}, {"TOKUISAKI_CD", "得意先コード"},
        {"SHOHIN_CD", "商品コード"}, {"SURYO", "数量"},       {"TANKA", "単価"},
        {"KINGAKU", "金額"},         {"TANTOSHA", "担当者"},  {"BIKO", "備考"},
        {"KOSHIN_NICHIJI", "更新日時"},
    };
    for (const auto& C : UriageComments) Comment(S, std::string("COLUMN URIAGE.") + C[0], C[1]);

    // Products, Prices and PriceCents are parallel and indexed by the same P. Prices repeats
    // SHOHIN's HYOJUN_TANKA, and PriceCents gives the same prices in cents: "980.00" is 98000.
    static const char* const Customers[] = {"C0001", "C0002", "C0003", "C0004", "C0005", "C0006"};
    static const char* const Products[] = {"P000000000001", "P000000000002", "P000000000003", "P000000000004", "P000000000005"};
    static const char* const Prices[] = {"980.00", "2480.50", "35.75", "1280.00", "450.00"};
    static const int PriceCents[] = {98000, 248050, 3575, 128000, 45000};
    static const char* const Staff[] = {"山田", "佐藤", "鈴木", "高橋", "田中", "伊藤", "渡辺"};
    static const char* const Notes[] = {"至急", "分納", "返品あり", "値引き適用"};

    std::unique_ptr<TDbCursor> Insert = S.Prepare(InsertStatement("URIAGE", 10));
    std::vector<TParamValue> V(10);
    // A fixed seed, so every demo with the same Rows gets the same data.
    uint64_t Seed = 20250602;
    // A 64-bit linear congruential step whose top bits are reduced modulo Below. The order of
    // calls fixes every later value, so adding or moving a call changes all following rows.
    auto Random = [&Seed](uint32_t Below) {
        Seed = Seed * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<uint32_t>(Seed >> 33) % Below;
    };
    char Amount[32];
    for (long long N = 1; N <= Rows; ++N) {
        const uint32_t P = Random(5);
        const int Quantity = 1 + static_cast<int>(Random(200));
        // Amounts are worked out in whole cents to avoid floating rounding. For example, quantity
        // 3 of P=1 gives 3 × 248050 = 744150 cents, printed as "7441.50".
        const long long Cents = static_cast<long long>(Quantity) * PriceCents[P];
        std::snprintf(Amount, sizeof Amount, "%lld.%02lld", Cents / 100, Cents % 100);
        // Spreads the rows evenly over days 0..1499 in URIAGE_NO order. With Rows 10000, N=1 gives
        // 1500/10001 = 0 and N=10000 gives 15000000/10001 = 1499.
        const long long Day = N * 1500 / (Rows + 1);
        V[0] = TParamValue::Integer(N);
        V[1] = TParamValue::Date(DateText(Day, 0));
        V[2] = TParamValue::Text(Customers[Random(6)]);
        V[3] = TParamValue::Text(Products[P]);
        V[4] = TParamValue::Integer(Quantity);
        V[5] = TParamValue::Number(Prices[P]);
        V[6] = TParamValue::Number(Amount);
        // TANTOSHA is NULL about once in 20 rows. Random(7) is drawn only when the staff name is
        // not NULL, which also shapes the sequence.
        V[7] = Random(20) == 0 ? TParamValue::Null() : TParamValue::Text(Staff[Random(7)]);
        // A note appears about once in 10 rows.
        V[8] = Random(10) == 0 ? TParamValue::Text(Notes[Random(4)]) : TParamValue::Null();
        // The update time falls 0 to 2 days after the sale day, at a random second of that day.
        V[9] = TParamValue::Date(DateText(Day + Random(3), static_cast<int>(Random(86400))));
        Insert->Bind(V);
        Insert->Execute();
    }
    // The numbers of new sales rows continue after the last one.
    Run(S, "CREATE SEQUENCE SEQ_URIAGE_NO START WITH " + std::to_string(Rows + 1) + " INCREMENT BY 1 NOCACHE");
}

} // namespace

void Db_CreateDemoDatabase(const std::string& Path, const std::string& User, const std::string& Password, long long Rows,
                           TPasswordCost Cost)
{
    // The range is checked here as well, so callers other than the command line get the same check
    // before any file exists.
    if (Rows < 0 || Rows > DbDemoMaxRows)
        throw EDatabaseError("Cannot create the demo database: the number of rows must be between 0 and "
                             + std::to_string(DbDemoMaxRows) + ".");
    // Creates the file and its owner. A failure here propagates before the cleanup below is in
    // place.
    Db_CreateDatabase(Path, User, Password, Cost);
    // Worked out before the try, so the cleanup knows which file to remove.
    const std::string FilePath = Sqlite_PathOfAlias("sqlite:" + Path);
    try {
        TConnectionParams Params;
        Params.Add("Database=sqlite:" + Path);
        Params.Add("User_Name=" + User);
        Params.Add("Password=" + Password);
        std::unique_ptr<TDbSession> Session = Db_DriverForDatabase("sqlite:" + Path).Connect(Params);
        // The whole demo is one transaction, committed only after every table and the sequence
        // exist.
        Session->StartTransaction();
        CreateMasterTables(*Session);
        CreateOrderTables(*Session);
        CreateSalesTable(*Session, Rows);
        Session->Commit();
    } catch (...) {
        // Any exception, not only EDatabaseError, removes the new database files and is then
        // rethrown.
        Db_RemoveDatabaseFiles(FilePath);
        throw;
    }
}
