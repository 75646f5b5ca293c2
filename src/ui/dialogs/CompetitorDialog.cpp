/*
 * Lays out the details and buttons at fixed pixel positions once, then fills them anew for each
 * opening and blocks in a modal run until the page is closed. showCompetitor alternates two steps:
 * openSelectedRow copies the list's current record, shows it and waits; selectPagedRow then moves
 * the list's selection if a page was asked for. The two steps talk through a pair of page flags,
 * cleared before each modal run, set by the page buttons and read after the close. Keys reach the
 * same button handlers through an event filter, which treats a press and a release differently.
 */
#include "ui/dialogs/CompetitorDialog.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <iterator>
#include <tuple>
#include <utility>

#include "display/SplitAnalysis.h"
#include "platform/MessageBoxes.h"
#include "race/RaceDatabase.h"
#include "race/ResultRules.h"
#include "stream/NumberReaders.h"
#include "session/FollowKeeper.h"
#include "ui/common/PageParts.h"
#include "ui/splits/SplitsTableModel.h"

namespace {

// The details panel takes what the bottom panel leaves: 454 - 49 = 405 pixels of height. The
// positions in the constructor are pixels inside these panels, so a change here does not move
// them.
constexpr int ClientWidth = 552;
constexpr int ClientHeight = 454;
constexpr int BottomPanelHeight = 49;
constexpr int SplitsPanelHeight = 150; // below the buttons while the splits are shown
constexpr int EditHeight = 21;
constexpr int CheckBoxHeight = 17;
constexpr int FontPixels = 11;
// placeLabel goes down to this size one pixel at a time, so from 11 a label shrinks by three steps
// at most.
constexpr int SmallestFontPixels = 8;
constexpr int LabelGap = 3;

// The positions were drawn for MS Sans Serif at 11 px; where it is missing, an
// Arial-metric face comes closest to its widths.
QFont DialogFont(QFont font)
{
    const QString families[] = {
        QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Arial"),
        QStringLiteral("Liberation Sans"), QStringLiteral("Nimbus Sans"),
    };
    // The first family installed wins, so the order of the array is the order of preference. If
    // none is there, the family passed in stays and only the size changes.
    for (const QString& family : families) {
        if (QFontDatabase::hasFamily(family)) {
            font.setFamily(family);
            break;
        }
    }
    // The size is set in pixels because placeLabel compares and lowers pixelSize(), which is -1
    // for a font sized in points.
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
        // Qt's own handler selects the whole text for some ways of taking the focus, such as Tab,
        // and not for a mouse click. Only a full selection is redone here, from the end backwards,
        // which leaves the cursor at position 0. With 30 characters the call is setSelection(30,
        // -30).
        if (length > 0 && selectedText().size() == length)
            setSelection(length, -length);
    }
};

// The panel owns the box. Read-only still lets it take the focus, so its text can be selected and
// copied.
QLineEdit* AddEdit(QWidget* panel, const QString& name, int left, int top, int width, const QString& accessibleName)
{
    auto* edit = new ViewBox(panel);
    edit->setObjectName(name);
    edit->setGeometry(left, top, width, EditHeight);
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

// The points rows, in the order of the header's RaceType: caption and the start of the boxes' names.
struct Discipline {
    // Kept untranslated: QT_TRANSLATE_NOOP only marks the text for the translation tools, and the
    // constructor passes it to tr() when the row is built.
    const char* caption;
    // Start of three object names, for example slalomNationalPointsEdit, slalomFisPointsEdit and
    // slalomLabel.
    const char* name;
};
// The index of a row here also picks its boxes, its label and the matching entries of the details'
// points and enabled arrays, so reordering this table alone would put points beside the wrong
// caption.
const Discipline Disciplines[DisciplineCount] = {
    {QT_TRANSLATE_NOOP("CompetitorDialog", "Downhill"), "downhill"},
    {QT_TRANSLATE_NOOP("CompetitorDialog", "Slalom"), "slalom"},
    {QT_TRANSLATE_NOOP("CompetitorDialog", "Giant Slalom"), "giantSlalom"},
    {QT_TRANSLATE_NOOP("CompetitorDialog", "Super-G"), "superG"},
    {QT_TRANSLATE_NOOP("CompetitorDialog", "Super Combined"), "superCombined"},
    {QT_TRANSLATE_NOOP("CompetitorDialog", "Kinder Kombi"), "kinderKombi"},
};

// A free function has no tr() of its own, so the class's translation context is named by hand. The
// text is looked up on each call, not stored.
QString NationalNumberCaption() { return QCoreApplication::translate("CompetitorDialog", "National Number"); }
QString NationalPointsCaption() { return QCoreApplication::translate("CompetitorDialog", "National Points"); }

// The list's heading row is the table's column header, so table row k shows
// list row k + 1, which is competitor k + 1; 0 while no row is current.
int CurrentListRow(const QTableView& list)
{
    // An invalid index has row -1, which gives the 0.
    return list.currentIndex().row() + 1;
}

} // namespace

CompetitorDialog::CompetitorDialog(MessageBoxes& boxes, QWidget* parent) : QDialog(parent), boxes_(boxes)
{
    setObjectName(QStringLiteral("competitorDialog"));
    setWindowTitle(tr("View Competitor Information"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(ClientWidth, ClientHeight);
    // Must come before the first label is added: addLabel places each label at once and measures
    // it in the dialog's font.
    setFont(DialogFont(font()));

    detailsPanel_ = new QFrame(this);
    detailsPanel_->setObjectName(QStringLiteral("detailsPanel"));
    detailsPanel_->setFrameStyle(QFrame::Panel | QFrame::Raised);
    detailsPanel_->setGeometry(0, 0, ClientWidth, ClientHeight - BottomPanelHeight);
    buttonPanel_ = new QFrame(this);
    buttonPanel_->setObjectName(QStringLiteral("buttonPanel"));
    buttonPanel_->setFrameStyle(QFrame::Panel | QFrame::Raised);
    buttonPanel_->setGeometry(0, ClientHeight - BottomPanelHeight, ClientWidth, BottomPanelHeight);

    // The field boxes, each with the label that names it standing to its left;
    // "bib" names bibEdit and bibLabel.
    const auto field = [this](const QString& name, const QString& caption, int labelLeft, int labelTop, int left,
                              int top, int width, int labelLeftLimit) {
        QLineEdit* edit = AddEdit(detailsPanel_, name + QStringLiteral("Edit"), left, top, width, caption);
        // The left edge of the box doubles as the label's right limit, so moving a box also moves
        // the point its label must not cross.
        QLabel* label = addLabel(detailsPanel_, name, caption, labelLeft, labelTop, left, labelLeftLimit, edit);
        return std::pair{edit, label};
    };
    bibEdit_ = field(QStringLiteral("bib"), tr("Bib Number"), 48, 12, 120, 8, 33, 2).first;
    startNumberEdit_ =
        field(QStringLiteral("startNumber"), tr("Start Number"), 41, 36, 120, 32, 33, 2).first;
    // The label is kept here as well as the box, because showDetails sets this caption again on
    // each opening; the FIS pair below is kept so that both can be hidden.
    std::tie(nationalNumberEdit_, nationalNumberLabel_) =
        field(QStringLiteral("nationalNumber"), NationalNumberCaption(), 34, 60, 120, 56, 65, 2);
    std::tie(fisNumberEdit_, fisNumberLabel_) =
        field(QStringLiteral("fisNumber"), tr("FIS Number"), 47, 84, 120, 80, 65, 2);
    nameEdit_ = field(QStringLiteral("name"), tr("Name (LAST, First)"), 14, 108, 120, 104, 153, 2).first;
    yearOfBirthEdit_ =
        field(QStringLiteral("yearOfBirth"), tr("Year of Birth (yyyy)"), 16, 132, 120, 128, 41, 2).first;
    teamEdit_ = field(QStringLiteral("team"), tr("Team/Area/Nation"), 13, 156, 120, 152, 49, 2).first;
    clubEdit_ = field(QStringLiteral("club"), tr("Club/Quota"), 48, 180, 120, 176, 49, 2).first;
    classEdit_ = field(QStringLiteral("class"), tr("Class (eg J-1)"), 40, 204, 120, 200, 49, 2).first;
    amountPaidEdit_ =
        field(QStringLiteral("amountPaid"), tr("Amount Paid"), 46, 252, 120, 248, 41, 2).first;
    amountPaidEdit_->setToolTip(tr("Give amount paid or C for Comp"));
    notesEdit_ = field(QStringLiteral("notes"), tr("Notes"), 78, 276, 120, 272, 201, 2).first;

    // The rows of the two runs: result, and the gate and the rule of a disqualification.
    const QString resultHint =
        tr("can be DNS, DNF, DSQ, S, F, Q or time as mm:ss.hh, sss.hh or mmsshh");
    const char* const runNames[2] = {"run1", "run2"};
    const QString runCaptions[2] = {tr("1st Run"), tr("2nd Run")};
    const int resultLabelLefts[2] = {36, 32};
    for (size_t i = 0; i < runBoxes_.size(); ++i) {
        RunBoxes& run = runBoxes_[i];
        const QString name = QLatin1String(runNames[i]);
        // The labels in the row stand 4 pixels lower than the boxes, which brings their smaller
        // text level with the 21 pixel high boxes.
        run.top = i == 0 ? 296 : 336;
        std::tie(run.resultEdit, run.resultLabel) =
            field(name + QStringLiteral("Result"), runCaptions[i] + tr(" Result"),
                  resultLabelLefts[i], run.top + 4, 120, run.top, 57, 2);
        run.resultEdit->setToolTip(resultHint);
        run.gateEdit = AddEdit(detailsPanel_, name + QStringLiteral("GateEdit"), 240, run.top, 25,
                               runCaptions[i] + tr(" Gate #"));
        // The left limit 180 lies 3 pixels past the end of the result box (120 + 57 = 177). The
        // rule label's 268 follows the gate box in the same way (240 + 25 = 265). Widening a box
        // means raising the limit after it.
        run.gateLabel = addLabel(detailsPanel_, name + QStringLiteral("Gate"), tr("Gate #"),
                                 192, run.top + 4, 240, 180, run.gateEdit);
        run.ruleEdit = AddEdit(detailsPanel_, name + QStringLiteral("RuleEdit"), 380, run.top, 73,
                               runCaptions[i] + tr(" rule number"));
        run.ruleLabel = addLabel(detailsPanel_, name + QStringLiteral("Rule"),
                                 tr("or, enter rule number"), 276, run.top + 4, 380, 268, run.ruleEdit);
        // The rule boxes are reached by a click or by Enter from the box before, never by Tab.
        run.ruleEdit->setFocusPolicy(Qt::ClickFocus);
    }

    snowSeedCheckBox_ = new QCheckBox(tr("Snow Seed"), detailsPanel_);
    snowSeedCheckBox_->setObjectName(QStringLiteral("snowSeedCheckBox"));
    snowSeedCheckBox_->setAccessibleName(tr("Snow Seed"));
    // Right to left puts the caption left of the box.
    snowSeedCheckBox_->setLayoutDirection(Qt::RightToLeft);
    snowSeedCheckBox_->setGeometry(49, 380, 84, CheckBoxHeight);

    // The points block: a heading row and one row per discipline.
    nationalPointsLabel_ = addLabel(detailsPanel_, QStringLiteral("nationalPoints"), NationalPointsCaption(), 376,
                                    104, 464, 276, nullptr);
    fisPointsLabel_ = addLabel(detailsPanel_, QStringLiteral("fisPoints"), tr("FIS Points"), 464, 104,
                               ClientWidth - 2, 464, nullptr);
    const int rowLabelLefts[DisciplineCount] = {327, 336, 308, 328, 289, 305};
    const int rowLabelTops[DisciplineCount] = {132, 156, 180, 204, 229, 252};
    const int rowTops[DisciplineCount] = {128, 152, 176, 200, 224, 248};
    // A row's label has the national points box as its buddy and ends before it; the FIS box
    // further right has no label of its own, only an accessible name.
    for (size_t i = 0; i < std::size(Disciplines); ++i) {
        const QString caption = tr(Disciplines[i].caption);
        const QString name = QLatin1String(Disciplines[i].name);
        nationalPointsEdits_[i] = AddEdit(detailsPanel_, name + QStringLiteral("NationalPointsEdit"), 384,
                                          rowTops[i], 45, caption + QLatin1Char(' ') + NationalPointsCaption());
        fisPointsEdits_[i] = AddEdit(detailsPanel_, name + QStringLiteral("FisPointsEdit"), 472, rowTops[i], 45,
                                     caption + tr(" FIS Points"));
        disciplineLabels_[i] = addLabel(detailsPanel_, name, caption, rowLabelLefts[i],
                                        rowLabelTops[i], 384, 176, nationalPointsEdits_[i]);
    }

    okButton_ =
        new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), tr("&OK"), buttonPanel_);
    okButton_->setObjectName(QStringLiteral("okButton"));
    okButton_->setAccessibleName(tr("OK"));
    okButton_->setGeometry(72, 8, 75, 25);
    pageUpButton_ = new QPushButton(style()->standardIcon(QStyle::SP_ArrowUp), QString(), buttonPanel_);
    pageUpButton_->setObjectName(QStringLiteral("pageUpButton"));
    pageUpButton_->setAccessibleName(tr("Previous competitor"));
    pageUpButton_->setGeometry(472, 8, 25, 25);
    pageDownButton_ = new QPushButton(style()->standardIcon(QStyle::SP_ArrowDown), QString(), buttonPanel_);
    pageDownButton_->setObjectName(QStringLiteral("pageDownButton"));
    pageDownButton_->setAccessibleName(tr("Next competitor"));
    pageDownButton_->setGeometry(504, 8, 25, 25);
    for (QPushButton* button : {okButton_, pageUpButton_, pageDownButton_}) {
        // No default button: Enter in a box moves on and never closes the dialog.
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    followButton_ = new QPushButton(tr("&Follow"), buttonPanel_);
    followButton_->setObjectName(QStringLiteral("followButton"));
    followButton_->setCheckable(true);
    followButton_->setAutoDefault(false);
    followButton_->setGeometry(160, 8, 90, 25);
    followButton_->hide();
    // The click has already flipped the checkable button. Setting it again from the follow list
    // makes it show what is really followed, and setChecked does not emit clicked, so this does
    // not run again.
    connect(followButton_, &QPushButton::clicked, this, [this] {
        if (follow_)
            follow_->toggle(FollowList::CompetitorEntry(shownCompetitor_));
        followButton_->setChecked(follow_ && follow_->follows(FollowList::CompetitorEntry(shownCompetitor_)));
    });
    splitsButton_ = new QPushButton(tr("&Splits"), buttonPanel_);
    splitsButton_->setObjectName(QStringLiteral("splitsButton"));
    splitsButton_->setCheckable(true);
    splitsButton_->setAutoDefault(false);
    splitsButton_->setGeometry(260, 8, 90, 25);
    splitsPanel_ = new QWidget(this);
    splitsPanel_->setObjectName(QStringLiteral("splitsPanel"));
    // The panel starts right below the normal client height, so it can only be seen once
    // onSplitsToggled has made the dialog taller.
    splitsPanel_->setGeometry(0, ClientHeight, ClientWidth, SplitsPanelHeight);
    auto* splitsLayout = new QVBoxLayout(splitsPanel_);
    for (size_t i = 0; i < splitsTables_.size(); ++i) {
        splitsModels_[i] = new SplitsTableModel(this);
        QTableView* table = new QTableView(splitsPanel_);
        SetUpTextGrid(*table, QStringLiteral("run%1Splits").arg(i + 1));
        table->setAccessibleName(tr("Splits of run %1").arg(i + 1));
        table->setModel(splitsModels_[i]);
        table->horizontalHeader()->setVisible(true);
        table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
        splitsLayout->addWidget(table);
        splitsTables_[i] = table;
    }
    splitsPanel_->hide();
    // Nothing in an opening resets this button, so splits that are shown stay shown while paging
    // and when the dialog is opened again.
    connect(splitsButton_, &QPushButton::toggled, this, &CompetitorDialog::onSplitsToggled);
    pageKeysLabel_ = addLabel(buttonPanel_, QStringLiteral("pageKeys"), tr("[PgUp]  [PgDn]"), 464, 33,
                              ClientWidth - 2, 150, nullptr);

    const RunBoxes& run1 = runBoxes_[0];
    const RunBoxes& run2 = runBoxes_[1];
    // Starts at the name, where each opening puts the focus. The bib and number boxes stand at the
    // top of the panel but come near the end of this order.
    tabOrder_ = {nameEdit_,       yearOfBirthEdit_, teamEdit_,          clubEdit_,         classEdit_,
                 amountPaidEdit_, notesEdit_,       run1.resultEdit,    run1.gateEdit,     run2.resultEdit,
                 run2.gateEdit,   snowSeedCheckBox_};
    for (QLineEdit* edit : nationalPointsEdits_)
        tabOrder_ << edit;
    for (QLineEdit* edit : fisPointsEdits_)
        tabOrder_ << edit;
    tabOrder_ << bibEdit_ << startNumberEdit_ << nationalNumberEdit_ << fisNumberEdit_ << run1.ruleEdit;
    // The Tab chain extends a copy, so tabOrder_ itself stays without the buttons and tables and
    // Enter in a box never moves on to one of them.
    QList<QWidget*> focusChain = tabOrder_;
    focusChain << run2.ruleEdit << okButton_ << followButton_ << splitsButton_ << pageUpButton_ << pageDownButton_
               << splitsTables_[0] << splitsTables_[1];
    // setTabOrder links one pair at a time and has to go from front to back, since each call
    // places the second widget right after the first.
    for (qsizetype i = 1; i < focusChain.size(); ++i)
        setTabOrder(focusChain[i - 1], focusChain[i]);

    for (QWidget* control : focusChain) {
        // The rule boxes get no event filter, so a key released in one of them neither pages nor
        // moves on.
        if (control == run1.ruleEdit || control == run2.ruleEdit)
            continue;
        keyUpControls_ << control;
        // Buttons, the check box and the tables stay out of this list, which lets eventFilter turn
        // Enter on a button into a click.
        if (qobject_cast<QLineEdit*>(control))
            enterDiscardingEdits_ << control;
    }
    for (QObject* control : keyUpControls_)
        control->installEventFilter(this);

    connect(okButton_, &QPushButton::clicked, this, &CompetitorDialog::onOkClicked);
    connect(pageUpButton_, &QPushButton::clicked, this, &CompetitorDialog::onPageUpClicked);
    connect(pageDownButton_, &QPushButton::clicked, this, &CompetitorDialog::onPageDownClicked);
}

// name "bib" gives the label the object name bibLabel.
QLabel* CompetitorDialog::addLabel(QWidget* panel, const QString& name, const QString& caption, int left, int top,
                                   int rightLimit, int leftLimit, QWidget* buddy)
{
    auto* label = new QLabel(caption, panel);
    label->setObjectName(name + QStringLiteral("Label"));
    label->setTextFormat(Qt::PlainText);
    if (buddy)
        label->setBuddy(buddy);
    // The place is remembered because showDetails and showRun lay some labels out again later,
    // when only the label pointer is at hand.
    const LabelPlace place{label, left, top, rightLimit, leftLimit};
    labelPlaces_ << place;
    placeLabel(place);
    return label;
}

// A label stands at its position. A font wider than the one the positions were
// drawn for would run it into its box: then it ends just before the box, and
// when even that crowds the control on its left, its font gets smaller.
void CompetitorDialog::placeLabel(const LabelPlace& place)
{
    QLabel* label = place.label;
    // Starting over from the dialog's font undoes an earlier shrinking, so a label given a shorter
    // caption gets its full size back.
    label->setFont(font());
    // For the bib label the box begins at 120 and the left limit is 2, so the text may end at 117
    // and has 115 pixels of room.
    const int end = place.rightLimit - LabelGap;
    const int room = end - place.leftLimit;
    QFont smaller = font();
    while (label->sizeHint().width() > room && smaller.pixelSize() > SmallestFontPixels) {
        smaller.setPixelSize(smaller.pixelSize() - 1);
        label->setFont(smaller);
    }
    const QSize size = label->sizeHint();
    int left = place.left;
    // A bib label 80 pixels wide would end at 48 + 80 = 128, past 117, so it starts at 117 - 80 =
    // 37 instead. The left limit wins if the result would lie before it.
    if (left + size.width() > end)
        left = std::max(place.leftLimit, end - size.width());
    // Text still too wide at the smallest size is cut off rather than run into the box: at 130
    // pixels wide, the bib label starts at 2 and gets 115.
    label->setGeometry(left, place.top, std::min(size.width(), end - left), size.height());
}

// Finds the place addLabel recorded for this label; a label that was not added that way is left
// alone.
void CompetitorDialog::placeLabel(QLabel* label)
{
    for (const LabelPlace& place : labelPlaces_) {
        if (place.label == label)
            placeLabel(place);
    }
}

// Returns once accept() or reject() has ended the run. The caller ignores the value and goes by
// the page flags, so a replacement has to leave those as a real close would.
int CompetitorDialog::runModal() { return exec(); }

void CompetitorDialog::showCompetitor(const RaceState& state, QTableView& list)
{
    // Every page is a new opening with a fresh copy.
    while (openSelectedRow(state, list) && selectPagedRow(state, list)) {
    }
}

void CompetitorDialog::setFollow(FollowKeeper* follow)
{
    // The pointer is kept but not owned, so the keeper must live as long as it is set here. Null
    // hides the button and makes the other uses of it do nothing.
    follow_ = follow;
    followButton_->setVisible(follow != nullptr);
}

bool CompetitorDialog::openSelectedRow(const RaceState& state, QTableView& list)
{
    if (!state.IsQB())
        return false;
    const QBRaceType& race = state.RaceData();
    const int sex = race.CurrentSex;
    const int row = CurrentListRow(list);
    // Tested before the gender's block is read, so a list without a current row ends quietly even
    // while no gender is chosen.
    if (row < 1)
        return false;
    // Before a gender is chosen the index is out of range: the range error ends the opening.
    const SexType& block = race.SexData[sex];
    const int count = block.CompetitorCount;
    // The message belongs to the list's window, since this dialog is not on screen yet.
    if (count == 0) {
        boxes_.show(list.window(), MessageBoxes::Kind::Warning, tr("Warning"),
                    tr("Sorry, no competitors yet!"));
        return false;
    }
    // The list can show more rows than there are competitors; a row beyond the last one opens
    // nothing.
    if (row > count)
        return false;
    // Copied by value: the modal run keeps handling events, and a change to the race data
    // meanwhile must not alter the record on the page.
    shownCompetitor_ = block.Competitors[row];
    if (follow_)
        followButton_->setChecked(follow_->follows(FollowList::CompetitorEntry(shownCompetitor_)));
    // A flag set by the last close is still true here. Left alone, closing this page with OK would
    // page once more.
    pageDownRequested_ = false;
    pageUpRequested_ = false;
    showDetails(DescribeCompetitor(state, shownCompetitor_));
    showSplits(state);
    centerOnScreen();
    runModal();
    return true;
}

// The client area, not the frame, is centred on the whole screen, so every
// opening stands at the same place whether the frame is known yet or not.
void CompetitorDialog::centerOnScreen()
{
    // Uses the present size, so the place differs while the splits are shown (height 604 instead
    // of 454). Without a screen the dialog stays where it is.
    if (const QScreen* shownOn = screen())
        move(shownOn->geometry().center() - QPoint(width() / 2, height() / 2));
}

bool CompetitorDialog::selectPagedRow(const RaceState& state, QTableView& list)
{
    // Read now, not when the dialog opened: the list may have grown or been re-sorted meanwhile.
    const QBRaceType& race = state.RaceData();
    const int row = CurrentListRow(list);
    const int count = race.SexData[race.CurrentSex].CompetitorCount;
    int next = 0;
    // On row 5 of 5 page down ends the loop, and so does page up on row 1. If the list has lost
    // its current row, row is 0: page down then goes to competitor 1 and page up ends.
    if (pageDownRequested_) {
        if (row >= count)
            return false;
        next = row + 1;
    } else if (pageUpRequested_) {
        if (row <= 1)
            return false;
        next = row - 1;
    } else {
        return false;
    }
    // Competitor numbers start at 1 and model rows at 0, hence next - 1. The current column is
    // kept; without one it would be -1, so it is raised to 0. The next openSelectedRow reads this
    // index back.
    list.setCurrentIndex(list.model()->index(next - 1, std::max(0, list.currentIndex().column())));
    return true;
}

void CompetitorDialog::showDetails(const CompetitorDetails& details)
{
    nationalNumberLabel_->setText(NationalNumberCaption());
    nationalPointsLabel_->setText(NationalPointsCaption());
    // Labels do not follow their text by themselves, so both are measured and placed again after
    // the captions are set.
    placeLabel(nationalNumberLabel_);
    placeLabel(nationalPointsLabel_);

    SetBoxText(bibEdit_, details.Bib);
    SetBoxText(startNumberEdit_, details.StartNumber);
    SetBoxText(nationalNumberEdit_, details.NationalNumber);
    SetBoxText(fisNumberEdit_, details.FisNumber);
    SetBoxText(nameEdit_, details.Name);
    SetBoxText(yearOfBirthEdit_, details.YearOfBirth);
    SetBoxText(teamEdit_, details.Team);
    SetBoxText(clubEdit_, details.Club);
    SetBoxText(classEdit_, details.Class);
    SetBoxText(amountPaidEdit_, details.AmountPaid);
    SetBoxText(notesEdit_, details.Notes);

    for (size_t i = 0; i < runBoxes_.size(); ++i)
        showRun(runBoxes_[i], details.Runs[i]);

    for (size_t i = 0; i < nationalPointsEdits_.size(); ++i) {
        SetBoxText(nationalPointsEdits_[i], details.NationalPoints[i]);
        SetBoxText(fisPointsEdits_[i], details.FisPoints[i]);
    }
    snowSeedCheckBox_->setChecked(details.SnowSeed);

    // Only the label is greyed for a discipline that does not apply; its two boxes stay enabled
    // and filled.
    for (size_t i = 0; i < disciplineLabels_.size(); ++i)
        disciplineLabels_[i]->setEnabled(details.DisciplineEnabled[i]);

    // Hidden boxes also drop out of the Enter order, because onKeyReleased skips what is not
    // visible.
    fisNumberLabel_->setVisible(details.FisShown);
    fisNumberEdit_->setVisible(details.FisShown);
    fisPointsLabel_->setVisible(details.FisShown);
    for (QLineEdit* edit : fisPointsEdits_)
        edit->setVisible(details.FisShown);

    // The dialog is reused and would otherwise open with the focus wherever the last page left it.
    nameEdit_->setFocus(Qt::OtherFocusReason);
}

void CompetitorDialog::showSplits(const RaceState& state)
{
    // Any count other than 2 is treated as a single run.
    const int runs = CurrentHeader(state).NumRuns == 2 ? 2 : 1;
    for (size_t i = 0; i < splitsTables_.size(); ++i) {
        const int run = static_cast<int>(i) + 1;
        // Stays empty for a run the race does not have, which hides that run's table below.
        SplitAnalysis own;
        if (run <= runs)
            AnalyseSplits(state, run, own);
        // The field's ranks stay; only the competitor's row is shown.
        std::erase_if(own.Rows, [this](const SplitRow& row) { return row.CompID != shownCompetitor_.CompID; });
        splitsModels_[i]->setAnalysis(own, state);
        // Decides only whether this table takes part in the panel; the panel itself appears and
        // disappears with the Splits button.
        splitsTables_[i]->setVisible(!own.Rows.empty());
        splitsTables_[i]->setColumnHidden(0, true);
        splitsTables_[i]->setColumnHidden(1, true);
        splitsTables_[i]->verticalHeader()->setVisible(true);
        splitsModels_[i]->setRowHeading(tr("Run %1").arg(run));
    }
}

void CompetitorDialog::onSplitsToggled(bool shown)
{
    splitsPanel_->setVisible(shown);
    // The size is fixed, so the dialog has to be resized here to uncover the panel: 454 + 150 =
    // 604, and back to 454.
    setFixedSize(ClientWidth, ClientHeight + (shown ? SplitsPanelHeight : 0));
}

void CompetitorDialog::showRun(const RunBoxes& boxes, const RunDetails& run)
{
    SetBoxText(boxes.resultEdit, run.Result);
    boxes.resultLabel->setVisible(run.ResultShown);
    boxes.resultEdit->setVisible(run.ResultShown);
    boxes.gateLabel->setVisible(run.GateShown);
    boxes.gateEdit->setVisible(run.GateShown);
    // Filled even when hidden, so no text of the previous competitor is left in the box.
    SetBoxText(boxes.gateEdit, run.GateNumber);
    placeLabel(boxes.ruleLabel);
    // The same numbers as in the constructor; the two places have to be changed together.
    boxes.ruleEdit->setGeometry(380, boxes.top, 73, EditHeight);
    boxes.ruleLabel->setVisible(run.RuleShown);
    boxes.ruleEdit->setVisible(run.RuleShown);
    SetBoxText(boxes.ruleEdit, run.DSQRule);
}

bool CompetitorDialog::checkName()
{
    // A name of nothing but spaces counts as blank. The box is read-only, so this tests the name
    // the record came with.
    if (TrimSpaces(nameEdit_->text().toStdU16String()).empty()) {
        boxes_.show(this, MessageBoxes::Kind::Warning, tr("Warning"),
                    tr("Cannot create a competitor without a name"));
        // The dialog stays open after the warning, and a page request left standing would make a
        // later OK page.
        pageDownRequested_ = false;
        pageUpRequested_ = false;
        return false;
    }
    setResult(QDialog::Accepted);
    return true;
}

void CompetitorDialog::onOkClicked()
{
    if (!checkName()) {
        // Zero is QDialog::Rejected. Only the result is reset; without accept() the modal run goes
        // on.
        setResult(0);
        return;
    }
    accept();
}

void CompetitorDialog::onPageUpClicked()
{
    // Set before onOkClicked, because checkName in there may have to withdraw the request.
    pageUpRequested_ = true;
    onOkClicked();
}

void CompetitorDialog::onPageDownClicked()
{
    pageDownRequested_ = true;
    onOkClicked();
}

// Escape and the title bar's close button both end up here. checkName is not called, so a page
// with a blank name can still be closed this way.
void CompetitorDialog::reject()
{
    // The close box never pages.
    pageDownRequested_ = false;
    pageUpRequested_ = false;
    QDialog::reject();
}

bool CompetitorDialog::onKeyReleased(QWidget* control, const QKeyEvent& key)
{
    // A held key pages once, when it is let go.
    if (key.isAutoRepeat())
        return false;
    switch (key.key()) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        QWidget* remembered = focusWidget();
        // Both keys move the focus to the page up button before the click. The click runs its
        // handler to the end before returning, warning included.
        pageUpButton_->setFocus(Qt::OtherFocusReason);
        (key.key() == Qt::Key_PageUp ? pageUpButton_ : pageDownButton_)->click();
        // Back where it was, which matters when a blank name kept the dialog open.
        if (remembered)
            remembered->setFocus(Qt::OtherFocusReason);
        return true;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        const qsizetype at = tabOrder_.indexOf(control);
        // Buttons and the splits tables are not in the Enter order, so Enter released there moves
        // nothing.
        if (at < 0)
            return false;
        // Searches forward only and does not wrap: from the last reachable control the focus stays
        // put. With run 1's boxes hidden, Enter in the notes goes on to run 2's result if that is
        // shown.
        for (qsizetype i = at + 1; i < tabOrder_.size(); ++i) {
            QWidget* next = tabOrder_[i];
            if (next->isVisibleTo(this) && next->isEnabled()) {
                // The Tab reason matters: it makes the line edit select its whole text, which
                // ViewBox then turns so that the beginning shows.
                next->setFocus(Qt::TabFocusReason);
                break;
            }
        }
        // The release is passed on to the control although the focus may have moved already.
        return false;
    }
    default:
        return false;
    }
}

bool CompetitorDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Swallows the press so that neither the box nor the dialog acts on it. The move to the
        // next box happens on the release, in onKeyReleased.
        if (enter && enterDiscardingEdits_.contains(watched))
            return true;
        if (watched == bibEdit_ && key->key() == Qt::Key_Space)
            return true;
        // Enter on a focused button presses it, as it does in a native dialog.
        if (enter) {
            if (auto* button = qobject_cast<QPushButton*>(watched)) {
                // The release that follows finds no place for the button in tabOrder_, so it does
                // not move the focus as well.
                button->click();
                return true;
            }
        }
    } else if (event->type() == QEvent::KeyRelease && keyUpControls_.contains(watched)) {
        // The cast holds because keyUpControls_ is filled from a list of widgets only.
        return onKeyReleased(static_cast<QWidget*>(watched), *static_cast<QKeyEvent*>(event));
    }
    return QDialog::eventFilter(watched, event);
}
