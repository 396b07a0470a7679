/*
 * A dialog that turns a grid of table columns into object declarations or source lines and puts
 * them on the clipboard. The constructor builds the settings panel, the 100 x 100 grid and the
 * menu, connects the signals and then runs FormCreate. ShowWithGrid fills the grid from another
 * screen and opens the dialog modally, and every non-spontaneous show places it at the top left of
 * the screen. Copy and paste move the grid through SMake_CopyText and SMake_Paste as Shift-JIS
 * text. "Object作成" collects the options, gives the hidden measuring controls the chosen font,
 * works out the row range and passes a TControlMeasure to SMake_Generate.
 */
#include "srcgen/formsmake.h"

#include "common/cs_com6b.h"
#include "common/cs_message.h"
#include "common/cs_sjis.h"
#include "common/ui/cs_qtext.h"
#include "common/ui/cs_screen.h"
#include "common/ui/cs_ui.h"
#include "common/ui/cs_version.h"
#include "common/ui/cs_widgets.h"
#include "controls/tcombogrid.h"
#include "controls/tnumedit.h"
#include "srcgen/srcgen_clip.h"
#include "srcgen/srcgen_kinds.h"
#include "srcgen/tradiogroup.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFontDialog>
#include <QFontInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <cstdint>

TFormSMake* FormSMake = nullptr;

namespace {

// Row 0 holds the headers and column 0 the row numbers, so 99 data rows and 99 data columns
// remain. This must match the 100 x 100 TSMakeGrid that Grid() returns and the sizes used by the
// clipboard functions.
constexpr int GridSize = 100;        // rows and columns, the fixed ones included
// Only the font of the measuring controls is capped. Font.Height still comes from the full size,
// so 5000 points measures at 1000 but writes the height for 5000.
constexpr int MaxMeasurePoints = 1000; // larger sizes are measured at this size

// The grid's initial headers, columns 0 to 7.
const char* const Headers[] = {" No", "    項  目  名", "　　型", " サイズ", "文字表示位置", "  Index", "表示幅",
                               "　コ　メ　ン　ト"};

QPushButton* MakeButton(QWidget* Parent, const char* Name, const char* Caption)
{
    auto* Button = Cs_Captioned<QPushButton>(Parent, Name, Caption);
    Button->setAutoDefault(false);  // Enter in a field must not press a button
    return Button;
}

QLineEdit* MakeEdit(QWidget* Parent, const char* Name, int Width, const char* Text = "")
{
    auto* Edit = new QLineEdit(U(Text), Parent);
    Edit->setObjectName(QString::fromLatin1(Name));
    Edit->setFixedWidth(Width);
    return Edit;
}

// The buddy lets the label's mnemonic move focus to its field.
QLabel* MakeLabel(QWidget* Parent, const char* Caption, QWidget* Buddy = nullptr)
{
    auto* Label = new QLabel(U(Caption), Parent);
    if (Buddy) Label->setBuddy(Buddy);
    return Label;
}

// "サイズ": the digits as a whole number; 0 when there are none or too many.
int DigitsValue(const QString& Text)
{
    // Every character that Cs_KeepDigits returns is taken as a decimal digit. The value builds up
    // in 64 bits so the overflow test can run before the cast. For example, "2147483648" gives 0,
    // while "9" gives 9.
    int64_t Value = 0;
    for (char C : Cs_KeepDigits(Cs_QToSjis(Text))) {
        Value = Value * 10 + (C - '0');
        // The test runs after each digit, so Value never exceeds INT_MAX * 10 + 9, which still
        // fits in int64_t.
        if (Value > INT_MAX) return 0;
    }
    return static_cast<int>(Value);
}

// The font height of a point size on a screen of Ppi pixels per inch, as a
// negative pixel count, rounded half away from zero.
int NegativePixelHeight(int64_t Points, int Ppi)
{
    // This is round(Points * Ppi / 72) in integer arithmetic. For 9 points at 96 ppi, (1728 + 72)
    // / 144 = 12 and the result is -12. For 10 points, (1920 + 72) / 144 = 13. Points from
    // DigitsValue is never negative.
    const int64_t Pixels = (Points * Ppi * 2 + 72) / 144;
    // The clamp matters for very large sizes: INT_MAX points at 96 ppi gives more pixels than an
    // int can hold.
    return static_cast<int>(std::clamp<int64_t>(-Pixels, INT_MIN, INT_MAX));
}

// Measures through the window's hidden controls, which carry the chosen font.
class TControlMeasure : public TSMakeMeasure {
public:
    // Each measurement replaces the label's text and reads its size hint; the label uses plain
    // text and zero margins. TextWidth and TextHeight each set the text separately. The controls
    // are changed through pointers even though the methods are const.
    TControlMeasure(QLabel* Label, QLineEdit* Edit) : FLabel(Label), FEdit(Edit) {}
    int TextWidth(const std::string& Text) const override { return LabelSize(Text).width(); }
    int TextHeight(const std::string& Text) const override { return LabelSize(Text).height(); }
    // The text is ignored here; only the hidden edit's preferred height in the chosen font is
    // used.
    int EditHeight() const override { return FEdit->sizeHint().height(); }

private:
    QSize LabelSize(const std::string& Text) const
    {
        FLabel->setText(Cs_SjisToQ(Text));
        return FLabel->sizeHint();
    }
    QLabel* FLabel;
    QLineEdit* FEdit;
};

} // namespace

TFormSMake::TFormSMake(QWidget* Parent) : QDialog(Parent)
{
    setObjectName("FormSMake");
    setWindowTitle(U("SMake(ソースプログラム作成プログラム)"));
    // PutWindowFontInFields later shows this window font's family and point size in the font
    // fields.
    QFont WindowFont(U("ＭＳ Ｐゴシック"));
    WindowFont.setPointSize(9);
    setFont(WindowFont);
    resize(1024, 640);

    // The order is required. BuildGrid needs Panel2 from BuildControls, BuildMenu calls layout(),
    // which BuildControls creates, ConnectControls needs every widget, and FormCreate reads the
    // check boxes.
    BuildControls();
    BuildGrid();
    BuildMenu();
    ConnectControls();
    FormCreate();
}

void TFormSMake::BuildControls()
{
    auto* Settings = new QWidget(this);
    Settings->setObjectName("Panel1");
    auto* Rows = new QVBoxLayout(Settings);
    Rows->setContentsMargins(4, 2, 4, 2);
    Rows->setSpacing(2);

    // Kind, text source, naming and the numbers.
    auto* Top = new QHBoxLayout;
    Top->setSpacing(6);
    QStringList Kinds;
    for (const char* Caption : SMakeKindCaptions) Kinds << U(Caption);
    // The captions come from SMakeKindCaptions. BitBtnMakeClick passes the selected caption,
    // converted to Shift-JIS, to KindOf, which matches it only against these same captions.
    RadioGroupObj = new TRadioGroup("RadioGroupObj", U("作成するオブジェクト"), Kinds, 3, Settings);
    RadioGroupObj->SetItemIndex(SMakeDefaultKind);
    // Index 1 (コメント) becomes Options.FromComment, so the order of these two items matters.
    RadioGroupObj2 = new TRadioGroup("RadioGroupObj2", U("作成対象"), {U("項目名"), U("コメント")}, 2, Settings);
    RadioGroupObj2->SetItemIndex(0);
    // Index 1 (項目名) becomes Options.NameFromColumn.
    RadioGroupMakeName =
        new TRadioGroup("RadioGroupMakeName", U("名前のつけ方"), {U("数値"), U("項目名")}, 2, Settings);
    RadioGroupMakeName->SetItemIndex(0);

    auto* Numbers = new QGridLayout;
    Numbers->setHorizontalSpacing(4);
    Numbers->setVerticalSpacing(2);
    // The generator increments the number before using it, so with "100" the first numbered object
    // is named 101.
    EditNum = MakeEdit(Settings, "EditNum", 50, "100");
    EditLeft = MakeEdit(Settings, "EditLeft", 50);
    EditTop = MakeEdit(Settings, "EditTop", 50);
    EditHosei = MakeEdit(Settings, "EditHosei", 50);
    // The generator places the first object at (height + 補正) x 1 and has no
    // use for a top position; the field is kept but cannot be typed into.
    EditTop->setEnabled(false);
    EditTop->setToolTip(U("Topは作成に使いません。先頭のオブジェクトは（高さ＋補正）の位置になります。"));
    Numbers->addWidget(MakeLabel(Settings, "数値初期値", EditNum), 0, 0);
    Numbers->addWidget(EditNum, 0, 1);
    Numbers->addWidget(MakeLabel(Settings, "補正", EditHosei), 0, 2);
    Numbers->addWidget(EditHosei, 0, 3);
    Numbers->addWidget(MakeLabel(Settings, "Left", EditLeft), 1, 0);
    Numbers->addWidget(EditLeft, 1, 1);
    Numbers->addWidget(MakeLabel(Settings, "Top", EditTop), 1, 2);
    Numbers->addWidget(EditTop, 1, 3);

    auto* TextAndName = new QVBoxLayout;
    TextAndName->setSpacing(2);
    TextAndName->addWidget(RadioGroupObj2);
    TextAndName->addWidget(RadioGroupMakeName);
    Top->addWidget(RadioGroupObj);
    Top->addLayout(TextAndName);
    Top->addLayout(Numbers);
    Top->addStretch(1);

    // The font.
    auto* FontRow = new QHBoxLayout;
    FontRow->setSpacing(6);
    // When checked, the font fields are hidden, and labels are written without their Font lines.
    CkBoxParentFont = Cs_Captioned<QCheckBox>(Settings, "CkBoxParentFont", "ParentFont");
    SpeedButtonFont = new QToolButton(Settings);
    SpeedButtonFont->setObjectName("SpeedButtonFont");
    SpeedButtonFont->setText(U("フォント設定"));
    PanelFont = new QWidget(Settings);
    PanelFont->setObjectName("PanelFont");
    auto* FontFields = new QHBoxLayout(PanelFont);
    FontFields->setContentsMargins(0, 0, 0, 0);
    FontFields->setSpacing(4);
    EditFName = MakeEdit(PanelFont, "EditFName", 160);
    EditFontSize = MakeEdit(PanelFont, "EditFontSize", 40);
    CkBoxFFuto = Cs_Captioned<QCheckBox>(PanelFont, "CkBoxFFuto", "太字");
    CkBoxFSya = Cs_Captioned<QCheckBox>(PanelFont, "CkBoxFSya", "斜体");
    CkBoxFShita = Cs_Captioned<QCheckBox>(PanelFont, "CkBoxFShita", "下線");
    CkBoxFUchiKeshi = Cs_Captioned<QCheckBox>(PanelFont, "CkBoxFUchiKeshi", "打ち消し線");
    FontFields->addWidget(EditFName);
    FontFields->addWidget(MakeLabel(PanelFont, "サイズ", EditFontSize));
    FontFields->addWidget(EditFontSize);
    for (QWidget* W : {static_cast<QWidget*>(CkBoxFFuto), static_cast<QWidget*>(CkBoxFSya),
                       static_cast<QWidget*>(CkBoxFShita), static_cast<QWidget*>(CkBoxFUchiKeshi)})
        FontFields->addWidget(W);
    FontRow->addWidget(CkBoxParentFont);
    FontRow->addWidget(SpeedButtonFont);
    FontRow->addWidget(PanelFont);
    FontRow->addStretch(1);

    // Range and buttons.
    auto* ButtonRow = new QHBoxLayout;
    ButtonRow->setSpacing(6);
    CheckBoxHani = Cs_Captioned<QCheckBox>(Settings, "CheckBoxHani", "作成範囲指定");
    LabelHani1 = MakeLabel(Settings, "カーソル位置から");
    LabelHani1->setObjectName("LabelHani1");
    // This field takes up to three digits, with no decimals or sign. It sets how many rows one
    // range-limited generation covers, 25 by default.
    NumEditHani = new TNumEdit(Settings);
    NumEditHani->setObjectName("NumEditHani");
    NumEditHani->SetIntegerLength(3);
    NumEditHani->SetDecimalLength(0);
    NumEditHani->SetMinus(false);
    NumEditHani->SetComma(false);
    NumEditHani->SetText(QStringLiteral("25"));
    NumEditHani->setFixedWidth(40);
    LabelHani2 = MakeLabel(Settings, "個作成");
    LabelHani2->setObjectName("LabelHani2");
    // Shows Options.FontHeight from the last "Object作成".
    LabelHeight = new QLabel(Settings);
    LabelHeight->setObjectName("LabelHeight");
    LabelHeight->setMinimumWidth(40);
    LabelHeight->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    BitBtnMake = MakeButton(Settings, "BitBtnMake", "Object作成");
    BitBtnCopy = MakeButton(Settings, "BitBtnCopy", "クリップボードへコピー");
    BitBtnPaste = MakeButton(Settings, "BitBtnPaste", "クリップボードから張付");
    BitBtnEnd = MakeButton(Settings, "BitBtnEnd", "　終了");
    for (QWidget* W : {static_cast<QWidget*>(CheckBoxHani), static_cast<QWidget*>(LabelHani1),
                       static_cast<QWidget*>(NumEditHani), static_cast<QWidget*>(LabelHani2)})
        ButtonRow->addWidget(W);
    ButtonRow->addStretch(1);
    for (QWidget* W : {static_cast<QWidget*>(LabelHeight), static_cast<QWidget*>(BitBtnMake),
                       static_cast<QWidget*>(BitBtnCopy), static_cast<QWidget*>(BitBtnPaste),
                       static_cast<QWidget*>(BitBtnEnd)})
        ButtonRow->addWidget(W);

    Rows->addLayout(Top);
    Rows->addLayout(FontRow);
    Rows->addLayout(ButtonRow);

    // The measuring controls are never shown.
    LabelMeasure = new QLabel(this);
    LabelMeasure->setObjectName("LabelMeasure");
    LabelMeasure->setTextFormat(Qt::PlainText);
    LabelMeasure->setContentsMargins(0, 0, 0, 0);
    LabelMeasure->hide();
    EditMeasure = MakeEdit(this, "EditMeasure", 100);
    EditMeasure->hide();
    NumEditMeasure = MakeEdit(this, "NumEditMeasure", 97);
    NumEditMeasure->hide();

    // A stretch factor of 1 gives the grid all the height the settings panel does not take.
    Panel2 = new QWidget(this);
    Panel2->setObjectName("Panel2");

    auto* Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->setSpacing(0);
    Layout->addWidget(Settings);
    Layout->addWidget(Panel2, 1);
}

void TFormSMake::BuildGrid()
{
    ComboGrid1 = new TComboGrid(Panel2);
    ComboGrid1->setObjectName("ComboGrid1");
    ComboGrid1->SetColCount(GridSize);
    ComboGrid1->SetRowCount(GridSize);
    ComboGrid1->SetFixedRows(1);
    ComboGrid1->SetFixedCols(1);
    // Only columns 0 to 7 get headers; the other header cells stay empty.
    for (int C = 0; C < static_cast<int>(std::size(Headers)); ++C) ComboGrid1->SetCells(C, 0, U(Headers[C]));
    // Row numbers are padded to two characters, " 1" to "99".
    for (int R = 1; R < GridSize; ++R) ComboGrid1->SetCells(0, R, QStringLiteral("%1").arg(R, 2));
    const int Widths[] = {30, 150, 115, 56, 64, 50, 51, 122};
    for (int C = 0; C < static_cast<int>(std::size(Widths)); ++C) ComboGrid1->setColumnWidth(C, Widths[C]);
    ComboGrid1->verticalHeader()->setDefaultSectionSize(20);
    auto* Fill = new QVBoxLayout(Panel2);
    Fill->setContentsMargins(0, 0, 0, 0);
    Fill->addWidget(ComboGrid1);
}

void TFormSMake::BuildMenu()
{
    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName("MainMenu1");
    QMenu* File = MainMenu1->addMenu(U("File(&F)"));
    File->setObjectName("File1");
    New1 = File->addAction(U("New(&N)"));
    New1->setObjectName("New1");
    Open1 = File->addAction(U("Open(&O)"));
    Open1->setObjectName("Open1");
    File->addSeparator();
    Exit1 = File->addAction(U("Exit(&X)"));
    Exit1->setObjectName("Exit1");
    MainMenu1->addMenu(U("Edit(&E)"))->setObjectName("Edit1");
    MainMenu1->addMenu(U("Help(&H)"))->setObjectName("Help1");
    // The menu bar sits above the top-level layout created in BuildControls.
    layout()->setMenuBar(MainMenu1);
}

void TFormSMake::ConnectControls()
{
    connect(BitBtnMake, &QPushButton::clicked, this, &TFormSMake::BitBtnMakeClick);
    connect(BitBtnCopy, &QPushButton::clicked, this, &TFormSMake::BitBtnCopyClick);
    connect(BitBtnPaste, &QPushButton::clicked, this, &TFormSMake::BitBtnPasteClick);
    connect(BitBtnEnd, &QPushButton::clicked, this, &TFormSMake::BitBtnEndClick);
    // The Exit menu item and the end button both close the dialog.
    connect(Exit1, &QAction::triggered, this, &TFormSMake::BitBtnEndClick);
    connect(SpeedButtonFont, &QToolButton::clicked, this, &TFormSMake::SpeedButtonFontClick);
    // toggled fires only when the state changes, which is why FormCreate calls CheckBoxHaniClick
    // once directly.
    connect(CkBoxParentFont, &QCheckBox::toggled, this, &TFormSMake::CkBoxParentFontClick);
    connect(CheckBoxHani, &QCheckBox::toggled, this, &TFormSMake::CheckBoxHaniClick);
}

void TFormSMake::FormCreate()
{
    Cs_ApplyVersionMark(this);
    // Hides the range controls, since the box starts unchecked.
    CheckBoxHaniClick();
    PutWindowFontInFields();
}

// ---- Showing -------------------------------------------------------------------

void TFormSMake::showEvent(QShowEvent* Event)
{
    QDialog::showEvent(Event);
    // Spontaneous shows come from the window system, for example a restore. Skipping them keeps
    // the user's size, position and current cell.
    if (!Event->spontaneous()) FormShow();
}

void TFormSMake::FormShow()
{
    // The current cell moves to row 1 and to the current column, or to column 1 if the current
    // column is the fixed column 0.
    ComboGrid1->SetCurrentCell(std::max(1, ComboGrid1->Col()), 1);
    // screen() may be null before the window is placed on a screen, so the primary screen is used
    // instead.
    if (const QScreen* Screen = screen() ? screen() : QGuiApplication::primaryScreen()) {
        // The frame, where the window system gives one, is part of the width.
        const QRect Area = Screen->availableGeometry();
        const int FrameWidth = frameGeometry().width() - geometry().width();
        move(Area.topLeft());
        // Only the width changes. The dialog spans the available width minus the frame, and the
        // height stays as it is.
        resize(Area.width() - FrameWidth, height());
    }
    PutWindowFontInFields();
}

void TFormSMake::PutWindowFontInFields()
{
    EditFName->setText(font().family());
    EditFontSize->setText(QString::number(font().pointSize()));
}

void TFormSMake::ShowWithGrid(const TSMakeGrid& Cells)
{
    Cs_ClearComboGrid(ComboGrid1);
    const int Rows = std::min<int>(GridSize, static_cast<int>(Cells.size()));
    // Row 0, the other grid's headers, is skipped. Column 0 is copied, so the row numbers take
    // whatever the other grid holds there.
    for (int R = 1; R < Rows; ++R) {
        const std::vector<std::string>& Row = Cells[static_cast<size_t>(R)];
        const int Cols = std::min<int>(GridSize, static_cast<int>(Row.size()));
        for (int C = 0; C < Cols; ++C) ComboGrid1->SetCells(C, R, Cs_SjisToQ(Row[static_cast<size_t>(C)]));
    }
    Cs_Ui().ShowModal(this);
}

void TFormSMake::BitBtnEndClick() { close(); }

// ---- The grid --------------------------------------------------------------------

TSMakeGrid TFormSMake::Grid() const
{
    // Every cell is present, so callers can index all 100 x 100 cells. Empty grid cells stay empty
    // strings without conversion.
    TSMakeGrid Cells(GridSize, std::vector<std::string>(GridSize));
    for (int R = 0; R < GridSize; ++R)
        for (int C = 0; C < GridSize; ++C) {
            const QString Text = ComboGrid1->Cells(C, R);
            // Header row 0 and row-number column 0 are read too, and SMake_CopyText writes them
            // out.
            if (!Text.isEmpty()) Cells[static_cast<size_t>(R)][static_cast<size_t>(C)] = Cs_QToSjis(Text);
        }
    return Cells;
}

// Puts the data cells (rows and columns from 1) of Cells into the grid.
void TFormSMake::SetGrid(const TSMakeGrid& Cells)
{
    // Row 0, column 0 and any grid cells beyond the size of Cells are left as they are. Only cells
    // whose text differs are written.
    for (int R = 1; R < GridSize && R < static_cast<int>(Cells.size()); ++R) {
        const std::vector<std::string>& Row = Cells[static_cast<size_t>(R)];
        for (int C = 1; C < GridSize && C < static_cast<int>(Row.size()); ++C) {
            const QString Text = Cs_SjisToQ(Row[static_cast<size_t>(C)]);
            if (ComboGrid1->Cells(C, R) != Text) ComboGrid1->SetCells(C, R, Text);
        }
    }
}

// SMake_CopyText gives 100 tab-separated lines, headers included, which are converted back from
// Shift-JIS for the clipboard.
void TFormSMake::BitBtnCopyClick() { QApplication::clipboard()->setText(Cs_SjisToQ(SMake_CopyText(Grid()))); }

void TFormSMake::BitBtnPasteClick()
{
    const QString Clip = QApplication::clipboard()->text();
    if (Clip.isEmpty()) {
        // Pasting nothing would empty the whole list.
        Cs_MessageBox(TMsgKind::Warning, Cs_Utf8ToSjis("クリップボードに貼り付けるテキストがありません。"));
        return;
    }
    const std::string Text = Cs_QToSjis(Clip);
    // The loss is counted from the clipboard text before pasting, because SMake_Paste silently
    // drops whatever does not fit.
    const TSMakePasteLoss Loss = SMake_PasteLoss(Text);

    ComboGrid1->hide();
    // Pasting starts from the current cells, so the headers and row numbers survive. Rows below
    // the text's last line are emptied by SMake_Paste.
    TSMakeGrid Cells = Grid();
    SMake_Paste(Cells, Text);
    SetGrid(Cells);
    ComboGrid1->SetCurrentCell(1, 1);
    ComboGrid1->show();

    if (Loss.Any()) {
        const QString Message = U("*W:クリップボードの内容が一覧に収まりません。\r\n"
                                     "　　99行・99項目を超える部分（%1行、%2項目）は貼り付けていません。")
                                    .arg(Loss.Lines)
                                    .arg(Loss.Fields);
        Cs_MessageBox(TMsgKind::Warning, Cs_QToSjis(Message));
    }
}

// ---- Generation ---------------------------------------------------------------------

void TFormSMake::BitBtnMakeClick()
{
    // The font: the name field and サイズ; the height label shows its height.
    const int Points = DigitsValue(EditFontSize->text());
    TSMakeOptions Options;
    Options.FontHeight = NegativePixelHeight(Points, logicalDpiY());
    LabelHeight->setText(QString::number(Options.FontHeight));
    QFont Chosen(EditFName->text());
    Chosen.setPointSize(Points > 0 ? std::min(Points, MaxMeasurePoints) : std::max(1, font().pointSize()));
    for (QWidget* W : {static_cast<QWidget*>(LabelMeasure), static_cast<QWidget*>(EditMeasure),
                       static_cast<QWidget*>(NumEditMeasure)})
        W->setFont(Chosen);

    Options.Kind = Cs_QToSjis(RadioGroupObj->ItemText());
    Options.FromComment = RadioGroupObj2->ItemIndex() == 1;
    Options.NameFromColumn = RadioGroupMakeName->ItemIndex() == 1;
    Options.NumText = Cs_QToSjis(EditNum->text());
    Options.LeftText = Cs_QToSjis(EditLeft->text());
    Options.HoseiText = Cs_QToSjis(EditHosei->text());
    Options.ParentFont = CkBoxParentFont->isChecked();
    Options.FontName = Cs_QToSjis(EditFName->text());

    // Without a range, every data row from 1 to 99 is generated.
    int First = 1, Last = 99;
    if (CheckBoxHani->isChecked()) {
        bool Ok = false;
        // An empty or unreadable count becomes 1.
        int Count = NumEditHani->Text().toInt(&Ok);
        if (!Ok) Count = 1;
        int NextRow = 1;
        // SMake_Range clamps the current row to 1 to 99. From row 10 with 25 rows it gives 10 to
        // 34 and a next row of 35. From row 90, the block stops at 99 and the next row is 1.
        SMake_Range(ComboGrid1->Row(), Count, First, Last, NextRow);
        // Moving the cursor to NextRow means the next click makes the following block.
        ComboGrid1->SetCurrentCell(std::max(1, ComboGrid1->Col()), NextRow);
    }

    // The measure holds only pointers to this window's controls and is used only during the
    // SMake_Generate call.
    const TControlMeasure Measure(LabelMeasure, EditMeasure);
    // The clipboard is replaced even when the generated text is empty.
    QApplication::clipboard()->setText(Cs_SjisToQ(SMake_Generate(Grid(), Options, Measure, First, Last)));
}

// ---- Font and range controls ----------------------------------------------------------

void TFormSMake::SpeedButtonFontClick()
{
    // The dialog lists installed families: start it on the one that stands in
    // for the window's font.
    QFont Start = font();
    // QFontInfo gives the family actually in use, which may be a substitute for the requested
    // name. The dialog can select that family among the installed ones.
    Start.setFamily(QFontInfo(font()).family());
    QFontDialog Dialog(Start, this);
    Dialog.setObjectName("FontDialog1");
    Dialog.setWindowTitle(U("フォント"));
    // Cancelling leaves every font field as it was.
    if (Cs_Ui().ShowModal(&Dialog) != QDialog::Accepted) return;
    const QFont Picked = Dialog.currentFont();
    EditFName->setText(Picked.family());
    // pointSize() is -1 when the size was not given in whole points; the rounded pointSizeF() is
    // taken instead.
    const int Points = Picked.pointSize() > 0 ? Picked.pointSize() : qRound(Picked.pointSizeF());
    EditFontSize->setText(QString::number(Points));
    // The style check boxes follow the picked font.
    CkBoxFFuto->setChecked(Picked.bold());
    CkBoxFSya->setChecked(Picked.italic());
    CkBoxFShita->setChecked(Picked.underline());
    CkBoxFUchiKeshi->setChecked(Picked.strikeOut());
}

void TFormSMake::CkBoxParentFontClick()
{
    const bool Parent = CkBoxParentFont->isChecked();
    // Checking the box resets the fields to the window font. Unchecking it keeps whatever they
    // hold.
    if (Parent) PutWindowFontInFields();
    SpeedButtonFont->setVisible(!Parent);
    PanelFont->setVisible(!Parent);
}

void TFormSMake::CheckBoxHaniClick()
{
    // BitBtnMakeClick reads the check box itself, not whether these controls are visible.
    const bool Range = CheckBoxHani->isChecked();
    LabelHani1->setVisible(Range);
    NumEditHani->setVisible(Range);
    LabelHani2->setVisible(Range);
}
