/*
 * Shows one competitor of the race in read-only boxes at fixed pixel positions, in a modal dialog
 * that is built once and opened again for each page. Paging works by closing: a page button or key
 * sets a request flag and accepts the dialog, then showCompetitor moves the current row of the
 * list and opens it anew. The two flags are the link between the dialog's handlers and that loop,
 * so each opening, refusal or rejection clears them. Keys reach the paging and Enter handling
 * through an event filter on the controls. Labels are measured and fitted beside their boxes.
 */
#include "ui/CompetitorDialog.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTableWidget>
#include <algorithm>

#include "platform/MessageBoxes.h"
#include "race/Conversions.h"
#include "race/RaceDatabase.h"
#include "race/ResultRules.h"
#include "stream/NumberReaders.h"

namespace {

constexpr int ClientWidth = 552;
constexpr int ClientHeight = 454;
constexpr int BottomPanelHeight = 49;
constexpr int EditHeight = 21;
constexpr int CheckBoxHeight = 17;
constexpr int FontPixels = 11;
constexpr int SmallestFontPixels = 8;
constexpr int LabelGap = 3;
// The RunStatus value at which ShowRunResults brings up the gate and rule boxes.
constexpr int DisqualifiedStatus = 4;

// The race levels whose FIS data is shown.
constexpr char16_t FisRaceLevels[] = u"ACFNW";

bool IsFisRaceLevel(char16_t level)
{
    // The 5 is the number of letters in FisRaceLevels and has to change with them. A level of 0,
    // none set, is ruled out first.
    return level != 0 && std::char_traits<char16_t>::find(FisRaceLevels, 5, level) != nullptr;
}

// The positions were drawn for MS Sans Serif at 11 px; where it is missing, an
// Arial-metric face comes closest to its widths.
QFont DialogFont(QFont font)
{
    const QString families[] = {
        QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Arial"),
        QStringLiteral("Liberation Sans"), QStringLiteral("Nimbus Sans"),
    };
    // The first installed family wins. With none of them present the font keeps the family it came
    // with.
    for (const QString& family : families) {
        if (QFontDatabase::hasFamily(family)) {
            font.setFamily(family);
            break;
        }
    }
    // A size in pixels and not in points, because the positions are pixels too and the text would
    // otherwise grow with the screen's resolution.
    font.setPixelSize(FontPixels);
    return font;
}

// A box selects its whole text when it takes the focus; the view keeps the
// beginning of a text longer than the box instead of scrolling to its end.
class ViewBox : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    void focusInEvent(QFocusEvent* event) override
    {
        QLineEdit::focusInEvent(event);
        const auto length = static_cast<int>(text().size());
        // Only a full selection is turned round; a click that merely places the cursor is left
        // alone. Selecting backwards puts the cursor at the start: with 30 characters it runs from
        // 30 back to 0, and the box shows position 0.
        if (length > 0 && selectedText().size() == length)
            setSelection(length, -length);
    }
};

QLineEdit* AddEdit(QWidget* panel, const char* name, int left, int top, int width, const QString& accessibleName)
{
    auto* edit = new ViewBox(panel);
    edit->setObjectName(QLatin1String(name));
    edit->setGeometry(left, top, width, EditHeight);
    // Read-only but still enabled, so the text can take the focus and be selected and copied.
    edit->setReadOnly(true);
    edit->setAccessibleName(accessibleName);
    return edit;
}

void SetBoxText(QLineEdit* edit, const Text& text)
{
    edit->setText(QString::fromStdU16String(text));
    // Long texts show their beginning, as a freshly filled box does.
    edit->setCursorPosition(0);
}

// In the order of the race types: entry 0 belongs to race type 1, entry 5 to race type 6. FormShow
// relies on this both for the points and for the label it enables.
const char* const DisciplineCaptions[6] = {
    "Downhill", "Slalom", "Giant Slalom", "Super-G", "Super Combined", "Kinder Kombi",
};

// The list's heading row is the table's column header, so table row k shows
// list row k + 1, which is competitor k + 1; 0 while no row is current.
int CurrentListRow(const QTableWidget& compGrid)
{
    // Qt gives -1 when no row is current, which becomes the 0.
    return compGrid.currentRow() + 1;
}

} // namespace

QString CompetitorDialog::NationalNumberCaption() { return QStringLiteral("National Number"); }
QString CompetitorDialog::NationalPointsCaption() { return QStringLiteral("National Points"); }

CompetitorDialog::CompetitorDialog(MessageBoxes& boxes, QWidget* parent) : QDialog(parent), boxes_(boxes)
{
    setObjectName(QStringLiteral("EditQBCompForm"));
    setWindowTitle(QStringLiteral("View Competitor Information"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(ClientWidth, ClientHeight);
    // Must come before the first label: AddLabel measures its caption with the dialog's font at
    // once.
    setFont(DialogFont(font()));

    Panel1 = new QFrame(this);
    // The upper panel gets what the bottom one leaves, 454 - 49 = 405 pixels.
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setGeometry(0, 0, ClientWidth, ClientHeight - BottomPanelHeight);
    Panel2 = new QFrame(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel2->setGeometry(0, ClientHeight - BottomPanelHeight, ClientWidth, BottomPanelHeight);

    // The field boxes, each with the label that names it standing to its left.
    const auto field = [this](const char* name, const QString& caption, int labelLeft, int labelTop, int left,
                              int top, int width, int labelLeftLimit) {
        // The box is made first because the label needs it as its buddy. The box's left edge also
        // serves as the label's right limit.
        QLineEdit* edit = AddEdit(Panel1, name, left, top, width, caption);
        QLabel* label = AddLabel(Panel1, caption, labelLeft, labelTop, left, labelLeftLimit, edit);
        return std::pair{edit, label};
    };
    Edit1 = field("Edit1", QStringLiteral("Bib Number"), 48, 12, 120, 8, 33, 2).first;
    Edit2 = field("Edit2", QStringLiteral("Start Number"), 41, 36, 120, 32, 33, 2).first;
    // The label is kept as well where it is later hidden or given a new caption.
    std::tie(Edit3, NationalNumberLabel) = field("Edit3", NationalNumberCaption(), 34, 60, 120, 56, 65, 2);
    NationalNumberLabel->setObjectName(QStringLiteral("NationalNumberLabel"));
    std::tie(Edit4, FISNumberLabel) = field("Edit4", QStringLiteral("FIS Number"), 47, 84, 120, 80, 65, 2);
    FISNumberLabel->setObjectName(QStringLiteral("FISNumberLabel"));
    Edit5 = field("Edit5", QStringLiteral("Name (LAST, First)"), 14, 108, 120, 104, 153, 2).first;
    Edit6 = field("Edit6", QStringLiteral("Year of Birth (yyyy)"), 16, 132, 120, 128, 41, 2).first;
    Edit7 = field("Edit7", QStringLiteral("Team/Area/Nation"), 13, 156, 120, 152, 49, 2).first;
    Edit8 = field("Edit8", QStringLiteral("Club/Quota"), 48, 180, 120, 176, 49, 2).first;
    Edit9 = field("Edit9", QStringLiteral("Class (eg J-1)"), 40, 204, 120, 200, 49, 2).first;
    Edit10 = field("Edit10", QStringLiteral("Amount Paid"), 46, 252, 120, 248, 41, 2).first;
    Edit10->setToolTip(QStringLiteral("Give amount paid or C for Comp"));
    Edit11 = field("Edit11", QStringLiteral("Notes"), 78, 276, 120, 272, 201, 2).first;

    const QString resultHint =
        QStringLiteral("can be DNS, DNF, DSQ, S, F, Q or time as mm:ss.hh, sss.hh or mmsshh");
    Edit12 = field("Edit12", QStringLiteral("1st Run Result"), 36, 300, 120, 296, 57, 2).first;
    Edit12->setToolTip(resultHint);
    Edit22 = AddEdit(Panel1, "Edit22", 240, 296, 25, QStringLiteral("1st Run Gate #"));
    // The left limit keeps the label clear of the result box: that one ends at 120 + 57 = 177, so
    // 180 leaves 3 pixels. The rule label's 268 follows in the same way from the gate box, which
    // ends at 265.
    Run1GateLabel = AddLabel(Panel1, QStringLiteral("Gate #"), 192, 300, 240, 180, Edit22);
    Run1GateLabel->setObjectName(QStringLiteral("Run1GateLabel"));
    Run1DSQRuleEdit = AddEdit(Panel1, "Run1DSQRuleEdit", 380, 296, 73, QStringLiteral("1st Run rule number"));
    Run1RuleLabel = AddLabel(Panel1, QStringLiteral("or, enter rule number"), 276, 300, 380, 268, Run1DSQRuleEdit);
    Run1RuleLabel->setObjectName(QStringLiteral("Run1RuleLabel"));

    std::tie(Edit13, Run2ResultLabel) = field("Edit13", QStringLiteral("2nd Run Result"), 32, 340, 120, 336, 57, 2);
    Run2ResultLabel->setObjectName(QStringLiteral("Run2ResultLabel"));
    Edit13->setToolTip(resultHint);
    Edit23 = AddEdit(Panel1, "Edit23", 240, 336, 25, QStringLiteral("2nd Run Gate #"));
    Run2GateLabel = AddLabel(Panel1, QStringLiteral("Gate #"), 192, 340, 240, 180, Edit23);
    Run2GateLabel->setObjectName(QStringLiteral("Run2GateLabel"));
    Run2DSQRuleEdit = AddEdit(Panel1, "Run2DSQRuleEdit", 380, 336, 73, QStringLiteral("2nd Run rule number"));
    Run2RuleLabel = AddLabel(Panel1, QStringLiteral("or, enter rule number"), 276, 340, 380, 268, Run2DSQRuleEdit);
    Run2RuleLabel->setObjectName(QStringLiteral("Run2RuleLabel"));
    // The rule boxes are reached by a click or by Enter from the box before, never by Tab.
    Run1DSQRuleEdit->setFocusPolicy(Qt::ClickFocus);
    Run2DSQRuleEdit->setFocusPolicy(Qt::ClickFocus);

    SnowSeedCheckBox = new QCheckBox(QStringLiteral("Snow Seed"), Panel1);
    SnowSeedCheckBox->setObjectName(QStringLiteral("SnowSeedCheckBox"));
    SnowSeedCheckBox->setAccessibleName(QStringLiteral("Snow Seed"));
    // Right to left puts the caption left of the box.
    SnowSeedCheckBox->setLayoutDirection(Qt::RightToLeft);
    SnowSeedCheckBox->setGeometry(49, 380, 84, CheckBoxHeight);

    // The points block: a heading row and one row per discipline.
    NationalPointsLabel = AddLabel(Panel1, NationalPointsCaption(), 376, 104, 464, 276, nullptr);
    NationalPointsLabel->setObjectName(QStringLiteral("NationalPointsLabel"));
    FISPointsLabel = AddLabel(Panel1, QStringLiteral("FIS Points"), 464, 104, ClientWidth - 2, 464, nullptr);
    FISPointsLabel->setObjectName(QStringLiteral("FISPointsLabel"));
    // The box names do not run on, so they are listed. All these arrays share one index: row i is
    // discipline i + 1.
    const char* const nationalNames[6] = {"Edit14", "Edit15", "Edit16", "Edit17", "Edit24", "Edit25"};
    const char* const fisNames[6] = {"Edit18", "Edit19", "Edit20", "Edit21", "Edit35", "Edit36"};
    const int rowLabelLefts[6] = {327, 336, 308, 328, 289, 305};
    const int rowLabelTops[6] = {132, 156, 180, 204, 229, 252};
    const int rowTops[6] = {128, 152, 176, 200, 224, 248};
    for (int i = 0; i < 6; ++i) {
        const QString discipline = QLatin1String(DisciplineCaptions[i]);
        NationalPointsEdits[i] = AddEdit(Panel1, nationalNames[i], 384, rowTops[i], 45,
                                         discipline + QLatin1Char(' ') + NationalPointsCaption());
        FisPointsEdits[i] = AddEdit(Panel1, fisNames[i], 472, rowTops[i], 45,
                                    discipline + QStringLiteral(" FIS Points"));
        DisciplineLabels[i] =
            AddLabel(Panel1, discipline, rowLabelLefts[i], rowLabelTops[i], 384, 176, NationalPointsEdits[i]);
        DisciplineLabels[i]->setObjectName(QStringLiteral("DisciplineLabel%1").arg(i + 1));
    }

    OKButton = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("&OK"), Panel2);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setAccessibleName(QStringLiteral("OK"));
    OKButton->setGeometry(72, 8, 75, 25);
    PageUpButton = new QPushButton(style()->standardIcon(QStyle::SP_ArrowUp), QString(), Panel2);
    PageUpButton->setObjectName(QStringLiteral("PageUpButton"));
    PageUpButton->setAccessibleName(QStringLiteral("Previous competitor"));
    PageUpButton->setGeometry(472, 8, 25, 25);
    PageDownButton = new QPushButton(style()->standardIcon(QStyle::SP_ArrowDown), QString(), Panel2);
    PageDownButton->setObjectName(QStringLiteral("PageDownButton"));
    PageDownButton->setAccessibleName(QStringLiteral("Next competitor"));
    PageDownButton->setGeometry(504, 8, 25, 25);
    for (QPushButton* button : {OKButton, PageUpButton, PageDownButton}) {
        // No default button: Enter in a box moves on and never closes the dialog.
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    PageKeysLabel = AddLabel(Panel2, QStringLiteral("[PgUp]  [PgDn]"), 464, 33, ClientWidth - 2, 150, nullptr);
    PageKeysLabel->setObjectName(QStringLiteral("PageKeysLabel"));

    // The path Enter takes through the boxes, from the name on. It differs from the Tab chain
    // below: the second rule box and the buttons are missing here, so Enter does not lead to them.
    tabOrder_ = {Edit5,  Edit6,  Edit7,  Edit8,  Edit9,  Edit10, Edit11, Edit12, Edit22, Edit13,
                 Edit23, SnowSeedCheckBox, NationalPointsEdits[0], NationalPointsEdits[1],
                 NationalPointsEdits[2], NationalPointsEdits[3], NationalPointsEdits[4],
                 NationalPointsEdits[5], FisPointsEdits[0], FisPointsEdits[1], FisPointsEdits[2],
                 FisPointsEdits[3], FisPointsEdits[4], FisPointsEdits[5], Edit1, Edit2, Edit3, Edit4,
                 Run1DSQRuleEdit};
    QList<QWidget*> focusChain = tabOrder_;
    focusChain << Run2DSQRuleEdit << OKButton << PageUpButton << PageDownButton;
    // Linked from front to back, as setTabOrder places the second widget right after the first; in
    // another order later calls would undo earlier ones.
    for (int i = 1; i < focusChain.size(); ++i)
        setTabOrder(focusChain[i - 1], focusChain[i]);

    // Sorts the controls for the event filter. The rule boxes stay out, so page keys and Enter
    // pressed in them do not arrive at Edit1KeyUp. Checkbox and buttons get the filter too, but
    // just the edits swallow the press of Enter.
    for (QWidget* control : focusChain) {
        if (control == Run1DSQRuleEdit || control == Run2DSQRuleEdit)
            continue;
        keyUpControls_ << control;
        if (qobject_cast<QLineEdit*>(control))
            enterDiscardingEdits_ << control;
    }
    for (QObject* control : keyUpControls_)
        control->installEventFilter(this);

    connect(OKButton, &QPushButton::clicked, this, &CompetitorDialog::OKButtonClick);
    connect(PageUpButton, &QPushButton::clicked, this, &CompetitorDialog::PageUpButtonClick);
    connect(PageDownButton, &QPushButton::clicked, this, &CompetitorDialog::PageDownButtonClick);

    PageDownRequested = false;
    PageUpRequested = false;
}

// Besides creating the label this records its place, so that PlaceLabel can fit it again when its
// caption changes. Headings pass no buddy.
QLabel* CompetitorDialog::AddLabel(QWidget* panel, const QString& caption, int left, int top, int rightLimit,
                                  int leftLimit, QWidget* buddy)
{
    auto* label = new QLabel(caption, panel);
    label->setTextFormat(Qt::PlainText);
    if (buddy)
        label->setBuddy(buddy);
    const LabelPlace place{label, left, top, rightLimit, leftLimit};
    labelPlaces_ << place;
    PlaceLabel(place);
    return label;
}

// A label stands at its position. A font wider than the one the positions were
// drawn for would run it into its box: then it ends just before the box, and
// when even that crowds the control on its left, its font gets smaller.
void CompetitorDialog::PlaceLabel(const LabelPlace& place)
{
    // Bib Number stands at 48 with the limits 2 and 120, so it must end by 117 and has 115 pixels
    // of room. A caption 60 wide ends at 108 and stays; one 80 wide would end at 128 and moves
    // left to 37.
    QLabel* label = place.label;
    // An earlier call may have made the font smaller, so fitting starts from the dialog's font
    // again.
    label->setFont(font());
    const int end = place.rightLimit - LabelGap;
    const int room = end - place.leftLimit;
    QFont smaller = font();
    // Goes down pixel by pixel from 11 to 8 at the least. A caption too wide even then is cut off
    // by the width set below.
    while (label->sizeHint().width() > room && smaller.pixelSize() > SmallestFontPixels) {
        smaller.setPixelSize(smaller.pixelSize() - 1);
        label->setFont(smaller);
    }
    const QSize size = label->sizeHint();
    int left = place.left;
    if (left + size.width() > end)
        left = std::max(place.leftLimit, end - size.width());
    label->setGeometry(left, place.top, std::min(size.width(), end - left), size.height());
}

// Fits a label again by its recorded place; a label that AddLabel did not make is left as it is.
void CompetitorDialog::PlaceLabel(QLabel* label)
{
    for (const LabelPlace& place : labelPlaces_) {
        if (place.label == label)
            PlaceLabel(place);
    }
}

int CompetitorDialog::RunModal() { return exec(); }

// Ends when the dialog closes without a page request, when paging runs into either end of the
// list, or when there is nothing to open. Opening stands first in the condition, so the page flags
// are read only after a dialog was really shown and closed.
void CompetitorDialog::showCompetitor(const RaceState& state, QTableWidget& compGrid)
{
    // Every page is a new opening with a fresh copy.
    while (OpenCompetitorInfo(state, compGrid) && PageCompetitorInfo(state, compGrid)) {
    }
}

// Returns false when no dialog was shown: not the right kind of race, no current row, no
// competitors, or a row past the last one. True says it was shown and closed again, whichever way;
// the flags tell whether to go on.
bool CompetitorDialog::OpenCompetitorInfo(const RaceState& state, QTableWidget& compGrid)
{
    if (!state.IsQB())
        return false;
    const QBRaceType& race = state.RaceData();
    const int sex = race.CurrentSex;
    const int row = CurrentListRow(compGrid);
    if (row < 1)
        return false;
    // Before a gender is chosen the index is out of range: the range error ends the opening.
    const SexType& block = race.SexData[sex];
    const int count = block.CompetitorCount;
    if (count == 0) {
        boxes_.show(compGrid.window(), MessageBoxes::Kind::Warning, QStringLiteral("Warning"),
                    QStringLiteral("Sorry, no competitors yet!"));
        return false;
    }
    if (row > count)
        return false;
    ShownCompetitor = block.Competitors[row];
    // Fills the boxes and clears the page flags before the dialog runs, so a request from the last
    // page cannot count again.
    FormShow(state);
    CenterOnScreen();
    RunModal();
    return true;
}

// Moves the list's current row by one as the flags ask and returns whether it did. In a list of 5,
// page down on row 5 and page up on row 1 both return false, which ends the paging.
bool CompetitorDialog::PageCompetitorInfo(const RaceState& state, QTableWidget& compGrid)
{
    // Read now, not when the dialog opened: the list may have grown or been re-sorted meanwhile.
    const QBRaceType& race = state.RaceData();
    const int row = CurrentListRow(compGrid);
    const int count = race.SexData[race.CurrentSex].CompetitorCount;
    int next = 0;
    if (PageDownRequested) {
        if (row >= count)
            return false;
        next = row + 1;
    } else if (PageUpRequested) {
        if (row <= 1)
            return false;
        next = row - 1;
    } else {
        return false;
    }
    // The next row counts from 1, the table from 0: row 4 of the list is table row 3. The column
    // is kept, and raised to 0 if none was current, since -1 is no valid cell.
    compGrid.setCurrentCell(next - 1, std::max(0, compGrid.currentColumn()));
    return true;
}

void CompetitorDialog::CenterOnScreen()
{
    if (const QScreen* shownOn = screen())
        move(shownOn->geometry().center() - QPoint(width() / 2, height() / 2));
}

// Brings the whole form in line with ShownCompetitor and the race header. Boxes that end up hidden
// are filled all the same, so nothing from the previous competitor stays in them.
void CompetitorDialog::FormShow(const RaceState& state)
{
    PageDownRequested = false;
    PageUpRequested = false;

    NationalNumberLabel->setText(NationalNumberCaption());
    NationalPointsLabel->setText(NationalPointsCaption());
    // The captions were just set and may have a new width, so both labels are fitted again.
    PlaceLabel(NationalNumberLabel);
    PlaceLabel(NationalPointsLabel);

    const QBCompetitorType& shown = ShownCompetitor;
    SetBoxText(Edit1, shown.Bib);
    SetBoxText(Edit2, shown.StartNumber);
    SetBoxText(Edit3, shown.USSANumber);
    SetBoxText(Edit4, shown.FISNumber);
    SetBoxText(Edit5, shown.Name);
    SetBoxText(Edit6, IntToTextOrBlank(shown.YearOfBirth, 0));
    SetBoxText(Edit7, shown.Team);
    SetBoxText(Edit8, TrimSpaces(shown.ClubQuota));
    SetBoxText(Edit9, shown.CompClass);
    // One special value stands for a complimentary entry and is shown as a word, not as a sum.
    SetBoxText(Edit10, shown.AmountPaid == CompAmountPaid ? Text(u"Comp") : FixedPointToText(shown.AmountPaid, 2));
    SetBoxText(Edit11, shown.Notes);

    ShowRunResults(state);

    // The points count from 1 and the boxes from 0: points 1, downhill, go into box 0.
    for (int i = 1; i <= 6; ++i) {
        SetBoxText(NationalPointsEdits[i - 1], FixedPointToText(shown.UssaPoints[i], 2));
        SetBoxText(FisPointsEdits[i - 1], FixedPointToText(shown.FisPoints[i], 2));
    }
    SnowSeedCheckBox->setChecked(shown.SnowSeed);

    const HeaderDataType& header = CurrentHeader(state);
    // Only the label of the race's own discipline stays enabled, the others are greyed. A race
    // type outside 1 to 6 greys all six.
    for (int i = 1; i <= 6; ++i)
        DisciplineLabels[i - 1]->setEnabled(header.RaceType == i);

    const bool fis = IsFisRaceLevel(header.RaceLevel);
    FISNumberLabel->setVisible(fis);
    Edit4->setVisible(fis);
    FISPointsLabel->setVisible(fis);
    for (QLineEdit* edit : FisPointsEdits)
        edit->setVisible(fis);
    // Covers just the result of the second run; its gate and rule boxes were already dealt with in
    // ShowRunResults.
    const bool twoRuns = header.NumRuns == 2;
    Run2ResultLabel->setVisible(twoRuns);
    Edit13->setVisible(twoRuns);

    // The name is the first entry of tabOrder_, so Enter walks the form from its beginning. It
    // also undoes the focus a page button had.
    Edit5->setFocus(Qt::OtherFocusReason);
}

// Fills result, gate and rule for both runs, which count from 1. Gate and rule show up for a
// disqualified run and are hidden otherwise, so the visibility has to be set again for each
// competitor.
void CompetitorDialog::ShowRunResults(const RaceState& state)
{
    const QBCompetitorType& shown = ShownCompetitor;

    SetBoxText(Edit12, TrimSpaces(ResultText(state, shown, 1)));
    const bool disqualified1 = RunStatus(state, shown, 1) == DisqualifiedStatus;
    Run1GateLabel->setVisible(disqualified1);
    Edit22->setVisible(disqualified1);
    SetBoxText(Edit22, DecimalText(shown.Time[1].GateNumber));
    PlaceLabel(Run1RuleLabel);
    Run1DSQRuleEdit->setGeometry(380, 296, 73, EditHeight);
    Run1RuleLabel->setVisible(disqualified1);
    Run1DSQRuleEdit->setVisible(disqualified1);
    SetBoxText(Run1DSQRuleEdit, shown.Time[1].DSQRule);

    SetBoxText(Edit13, TrimSpaces(ResultText(state, shown, 2)));
    const bool disqualified2 = RunStatus(state, shown, 2) == DisqualifiedStatus;
    const bool twoRuns = CurrentHeader(state).NumRuns == 2;
    // The gate needs both a disqualification and a race of two runs, unlike the rule further down.
    Run2GateLabel->setVisible(disqualified2 && twoRuns);
    Edit23->setVisible(disqualified2 && twoRuns);
    SetBoxText(Edit23, DecimalText(shown.Time[2].GateNumber));
    // The rule of a second-run disqualification shows even in a one-run race.
    PlaceLabel(Run2RuleLabel);
    Run2DSQRuleEdit->setGeometry(380, 336, 73, EditHeight);
    Run2RuleLabel->setVisible(disqualified2);
    Run2DSQRuleEdit->setVisible(disqualified2);
    SetBoxText(Run2DSQRuleEdit, shown.Time[2].DSQRule);
}

// Decides whether the dialog may close. A name of nothing but spaces counts as blank: the user is
// warned and a pending page request is dropped, so it does not linger while the dialog stays open.
bool CompetitorDialog::CheckCompetitorName()
{
    if (TrimSpaces(Edit5->text().toStdU16String()).empty()) {
        boxes_.show(this, MessageBoxes::Kind::Warning, QStringLiteral("Warning"),
                    QStringLiteral("Cannot create a competitor without a name"));
        PageDownRequested = false;
        PageUpRequested = false;
        return false;
    }
    setResult(QDialog::Accepted);
    return true;
}

// All three buttons end here. A refused name leaves the dialog open with a result of 0; otherwise
// accept closes it and RunModal returns.
void CompetitorDialog::OKButtonClick()
{
    if (!CheckCompetitorName()) {
        setResult(0);
        return;
    }
    accept();
}

void CompetitorDialog::PageUpButtonClick()
{
    // Set before the name check, which clears it again on refusal. Set afterwards, it would
    // outlive a close that did not happen.
    PageUpRequested = true;
    OKButtonClick();
}

void CompetitorDialog::PageDownButtonClick()
{
    PageDownRequested = true;
    OKButtonClick();
}

// Esc ends up here too, as QDialog turns it into a rejection.
void CompetitorDialog::reject()
{
    // The close box never pages.
    PageDownRequested = false;
    PageUpRequested = false;
    QDialog::reject();
}

// Handles the release of a key for the control that had it. Returns true when the key is used up,
// which is the case for the page keys; Enter moves the focus and still lets the release go on to
// the control.
bool CompetitorDialog::Edit1KeyUp(QWidget* sender, const QKeyEvent& key)
{
    // A held key pages once, when it is let go.
    if (key.isAutoRepeat())
        return false;
    switch (key.key()) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        QWidget* remembered = focusWidget();
        PageUpButton->setFocus(Qt::OtherFocusReason);
        (key.key() == Qt::Key_PageUp ? PageUpButton : PageDownButton)->click();
        // Back where it was, which matters when a blank name kept the dialog open.
        if (remembered)
            remembered->setFocus(Qt::OtherFocusReason);
        return true;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        // The buttons are filtered too but are not in tabOrder_, so Enter released on one of them
        // moves nothing.
        const qsizetype at = tabOrder_.indexOf(sender);
        if (at < 0)
            return false;
        // Hidden and disabled controls are passed over. In a one-run race without
        // disqualifications, Enter in Edit12 skips Edit22, Edit13 and Edit23 and lands on
        // SnowSeedCheckBox. When nothing usable follows, the focus stays where it is.
        for (qsizetype i = at + 1; i < tabOrder_.size(); ++i) {
            QWidget* next = tabOrder_[i];
            if (next->isVisibleTo(this) && next->isEnabled()) {
                next->setFocus(Qt::TabFocusReason);
                break;
            }
        }
        return false;
    }
    default:
        return false;
    }
}

// Splits each key into press and release. Enter pressed in an edit is swallowed here and does its
// work on release, in Edit1KeyUp; the page keys also wait for the release. Whatever is not handled
// goes on to QDialog.
bool CompetitorDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (enter && enterDiscardingEdits_.contains(watched))
            return true;
        if (watched == Edit1 && key->key() == Qt::Key_Space)
            return true;
        // Enter on a focused button presses it, as it does in a native dialog.
        if (enter) {
            // The buttons have no default or auto-default role, so Qt would not press them on
            // Enter by itself.
            if (auto* button = qobject_cast<QPushButton*>(watched)) {
                button->click();
                return true;
            }
        }
    } else if (event->type() == QEvent::KeyRelease && keyUpControls_.contains(watched)) {
        // The cast to a widget holds because keyUpControls_ is filled from the focus chain, which
        // contains nothing but widgets.
        return Edit1KeyUp(static_cast<QWidget*>(watched), *static_cast<QKeyEvent*>(event));
    }
    return QDialog::eventFilter(watched, event);
}
